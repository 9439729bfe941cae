#include "Git/InotifyTreeWatcher.h"

#include <QFile>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

// Names, sizes and write times: what can change a listing. IN_ATTRIB carries a touched
// modification time and a changed executable bit; the SELF events notice a watched folder
// that goes away. Links are never followed, and events of unlinked files still open
// elsewhere are not wanted.
constexpr uint32_t WatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO
                               | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

// The read buffer of the notifier: many events per read, and always room for at least
// one event with the longest name.
constexpr size_t ReadBufferSize = 65536;

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool IsFolderEntry(const QString& parent, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_UNKNOWN)
        return false;
    struct stat info {};
    const QByteArray path = QFile::encodeName(parent + QLatin1Char('/') + QFile::decodeName(entry.d_name));
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The sub-folders of `folder`; none when it cannot be read (it vanished meanwhile).
QStringList SubFolders(const QString& folder)
{
    QStringList result;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return result;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (IsFolderEntry(folder, *entry))
            result.append(folder + QLatin1Char('/') + QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return result;
}

} // namespace

InotifyTreeWatcher::InotifyTreeWatcher(FolderFilter skipFolder, QObject* parent)
    : QObject(parent)
    , m_skipFolder(std::move(skipFolder))
{
}

InotifyTreeWatcher::~InotifyTreeWatcher()
{
    Close();
}

bool InotifyTreeWatcher::TryAddTree(const QString& root, QString* error)
{
    if (m_fd < 0) {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0) {
            if (error)
                *error = ErrorText(errno);
            return false;
        }
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { ReadEvents(); });
    }
    m_roots.append(root);
    return AddFolderTree(root, error);
}

bool InotifyTreeWatcher::WalkTree(const QString& root, const std::function<bool(const QString&)>& visit) const
{
    std::vector<QString> pending{root};
    while (!pending.empty()) {
        const QString folder = std::move(pending.back());
        pending.pop_back();
        if (folder != root && m_skipFolder && m_skipFolder(folder))
            continue;
        if (!visit(folder))
            return false;
        for (QString& child : SubFolders(folder))
            pending.push_back(std::move(child));
    }
    return true;
}

bool InotifyTreeWatcher::AddFolderTree(const QString& root, QString* error)
{
    return WalkTree(root, [this, error](const QString& folder) { return AddOneFolder(folder, error); });
}

void InotifyTreeWatcher::Rescan()
{
    // Adding a watch to a folder that has one gives back its descriptor (and corrects the
    // path of a folder that moved); a folder without one gets a new watch.
    QHash<int, QString> found;
    for (const QString& root : std::as_const(m_roots)) {
        WalkTree(root, [this, &found](const QString& folder) {
            if (m_watchLimit >= 0 && found.size() >= m_watchLimit)
                return false;
            const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), WatchMask);
            if (wd >= 0)
                found.insert(wd, folder);
            return true; // a folder that vanished or cannot be watched is passed over
        });
    }
    // Folders that went away or left the tree meanwhile; their notices were lost too.
    for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it) {
        if (!found.contains(it.key()))
            ::inotify_rm_watch(m_fd, it.key());
    }
    m_folders = std::move(found);
}

bool InotifyTreeWatcher::AddOneFolder(const QString& folder, QString* error)
{
    if (m_watchLimit >= 0 && m_folders.size() >= m_watchLimit) {
        if (error)
            *error = QStringLiteral("The limit of watched folders was reached.");
        return false;
    }
    const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), WatchMask);
    if (wd < 0) {
        const int code = errno;
        // A folder that vanished (or became a file) since it was listed is simply gone.
        if (code == ENOENT || code == ENOTDIR)
            return true;
        if (error)
            *error = ErrorText(code);
        return false;
    }
    m_folders.insert(wd, folder);
    return true;
}

void InotifyTreeWatcher::RemoveFolderTree(const QString& root)
{
    const QString prefix = root + QLatin1Char('/');
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (it.value() == root || it.value().startsWith(prefix)) {
            ::inotify_rm_watch(m_fd, it.key());
            it = m_folders.erase(it);
        } else {
            ++it;
        }
    }
}

void InotifyTreeWatcher::ReadEvents()
{
    alignas(inotify_event) std::array<char, ReadBufferSize> buffer;
    while (m_fd >= 0) {
        const ssize_t length = ::read(m_fd, buffer.data(), buffer.size());
        if (length <= 0)
            return; // EAGAIN: drained
        for (ssize_t offset = 0; offset < length && m_fd >= 0;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // Lost notices may have announced new folders: watch whatever has no watch.
                Rescan();
                emit Overflowed();
                continue;
            }
            const auto folder = m_folders.constFind(event->wd);
            if (folder == m_folders.constEnd())
                continue; // a watch removed meanwhile
            if (event->mask & IN_IGNORED) {
                m_folders.erase(folder);
                continue;
            }
            const QString path = event->len > 0 && event->name[0] != '\0'
                                     ? *folder + QLatin1Char('/') + QFile::decodeName(event->name)
                                     : *folder;
            if (event->mask & IN_ISDIR) {
                // A moved folder keeps its watch descriptors under stale paths: drop them
                // and watch it again wherever it arrives.
                if (event->mask & IN_MOVED_FROM)
                    RemoveFolderTree(path);
                else if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && !(m_skipFolder && m_skipFolder(path)))
                    AddFolderTree(path, nullptr); // a folder that cannot be watched still reports this change
            }
            emit PathChanged(path);
        }
    }
}

void InotifyTreeWatcher::Close()
{
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier.reset();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_folders.clear();
    m_roots.clear();
}

} // namespace velmor
