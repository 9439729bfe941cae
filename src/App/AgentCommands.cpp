#include "App/AgentCommands.h"

#include "App/Agents/ReviewAgentCommands.h"
#include "App/Agents/SkillInstaller.h"
#include "App/BuildStamp.h"
#include "Core/TextDecoder.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/AtomicFileWriter.h"
#include "Foundation/Await.h"
#include "Foundation/BufferTextWriter.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/HomeFolder.h"
#include "Foundation/IOException.h"
#include "Foundation/StreamTextWriter.h"
#include "Foundation/UniqueFd.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

// The running executable's full path, or the bare command when it is not known.
QString ExecutablePath()
{
    const QString path = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QString();
    return path.isEmpty() ? QStringLiteral("velmor") : path;
}

// Reads a descriptor to its end. A folder, or an input/output error on the way, fails
// with IOException instead of passing for empty input: the command would then report a
// document that is not JSON at byte 0.
QByteArray ReadAll(int descriptor, const QString& shownSource)
{
    const auto fail = [&shownSource](int error) {
        throw IOException(QStringLiteral("Could not read the suggestions from %1: %2.")
                              .arg(shownSource, QString::fromLocal8Bit(std::strerror(error))));
    };
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        fail(errno);
    if (S_ISDIR(info.st_mode))
        fail(EISDIR);
    QByteArray bytes;
    constexpr qsizetype Chunk = 64 * 1024;
    for (;;) {
        const qsizetype used = bytes.size();
        bytes.resize(used + Chunk);
        const ssize_t count = ::read(descriptor, bytes.data() + used, Chunk);
        if (count < 0 && errno == EINTR) {
            bytes.resize(used);
            continue;
        }
        if (count < 0)
            fail(errno);
        bytes.resize(used + count);
        if (count == 0)
            return bytes;
    }
}

// The suggestions as UTF-8: a file is UTF-8 unless its byte-order mark names UTF-16 or
// UTF-32; standard input is UTF-8.
QByteArray ReadFileAsUtf8(const QString& path)
{
    const QString shown = QLatin1Char('\'') + FileNameCodec::ForDisplay(path) + QLatin1Char('\'');
    const UniqueFd file(::open(FileNameCodec::ToBytes(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!file)
        throw IOException(QStringLiteral("Could not read the suggestions from %1: %2.")
                              .arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
    const QByteArray bytes = ReadAll(file.Get(), shown);
    const auto [encoding, markLength] = TextDecoder::DetectByteOrderMark(bytes);
    if (!encoding || encoding->Kind() == TextEncodingKind::Utf8)
        return bytes;
    return encoding->Decode(QByteArrayView(bytes).sliced(markLength)).toUtf8();
}

// Starts the program in a session of its own, with /dev/null for all three standard
// streams, and does not wait for it. A window that kept the command's streams would print
// into the agent's terminal after the command ended, and would make a caller that reads
// the command's output to its end (out=$(velmor suggest ... --open)) wait until the window
// closes. The arguments go out as bytes, so a folder name that is not UTF-8 arrives whole.
void LaunchDetached(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> bytes{FileNameCodec::ToBytes(program)};
    for (const QString& argument : arguments)
        bytes.push_back(FileNameCodec::ToBytes(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t streams;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&streams) != 0)
        return;
    posix_spawnattr_init(&attributes);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&streams, stream, "/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    // Opening a window is a courtesy after the delivery: a failure to start it changes
    // nothing that was delivered.
    posix_spawn(&child, argv.front(), &streams, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&streams);
}

} // namespace

int AgentCommands::Run(const AgentRequest& request, const ServiceRegistrations& first, const Launcher& launch)
{
    try {
        const std::optional<QString>& outputFile = request.Output();
        if (!outputFile)
            return Run(request, StreamTextWriter::StandardOutput(), first, launch);
        BufferTextWriter buffer;
        const int exitCode = Run(request, buffer, first, launch);
        AtomicFileWriter::Write(*outputFile, buffer.Bytes());
        return exitCode;
    } catch (const HomeFolderUnknownException& unknown) {
        StreamTextWriter::StandardError().WriteLine(unknown.Message());
        return 1;
    }
}

int AgentCommands::Run(const AgentRequest& request, TextWriter& output, const ServiceRegistrations& first,
                       const Launcher& launch)
{
    TextWriter& error = StreamTextWriter::StandardError();
    if (const auto* schema = request.As<SchemaRequest>())
        return ReviewAgentCommands::Schema(schema->Name, output, error);
    if (const auto* skill = request.As<SkillRequest>())
        return Skill(*skill, output);
    if (request.As<ReviewContextRequest>() == nullptr && request.As<SuggestRequest>() == nullptr)
        throw ArgumentException(QStringLiteral("Unknown agent command."), QStringLiteral("request"));

    // The container lives exactly as long as the command, also when it fails.
    const std::unique_ptr<ServiceProvider> services = Program::BuildServices(LaunchOptions::Default(), first);
    ReviewAgentCommands& commands = *services->Get<ReviewAgentCommands>();
    if (const auto* suggest = request.As<SuggestRequest>())
        return Suggest(commands, *suggest, output, launch);

    const ReviewContextRequest& context = *request.As<ReviewContextRequest>();
    if (context.Local)
        return Await(commands.LocalReviewContextAsync(context.RepositoryPath, *context.Local, context.ContextLines, &output,
                                                      &error, {}));
    return Await(commands.ReviewContextAsync(context.RepositoryPath, context.Target.value_or(PullRequestTarget::CurrentBranch()),
                                             context.Scope.value_or(ReviewScope()), context.ContextLines, &output, &error, {}));
}

int AgentCommands::Suggest(ReviewAgentCommands& commands, const SuggestRequest& request, TextWriter& output,
                           const Launcher& launch)
{
    TextWriter& error = StreamTextWriter::StandardError();
    if (!request.File && isatty(STDIN_FILENO) == 1) {
        error.WriteLine(QStringLiteral("Pass the suggestions with --file, or pipe them in."));
        return 1;
    }
    // Read before the command starts, which reads its input first anyway, so that a read
    // failure is told as such and not as a document that is not JSON.
    QByteArray text;
    try {
        text = request.File ? ReadFileAsUtf8(*request.File) : ReadAll(STDIN_FILENO, QStringLiteral("standard input"));
    } catch (const IOException& failure) {
        error.WriteLine(failure.Message());
        return 1;
    }
    ReviewAgentCommands::Input input = [text = std::move(text)]() { return text; };

    const ReviewAgentCommands::SuggestOutcome outcome =
        request.Local ? Await(commands.LocalSuggestAsync(request.RepositoryPath, *request.Local, std::move(input),
                                                         request.Source, &output, &error, {}))
                      : Await(commands.SuggestAsync(request.RepositoryPath,
                                                    request.Target.value_or(PullRequestTarget::CurrentBranch()),
                                                    std::move(input), request.Source, &output, &error, {}));

    const QString executable = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QString();
    if (request.Open && outcome.Result && !executable.isEmpty())
        (launch ? launch : Launcher(LaunchDetached))(executable, OpenArguments(request, outcome.Result->Url));
    return outcome.ExitCode;
}

QStringList AgentCommands::OpenArguments(const SuggestRequest& request, const std::optional<QString>& url)
{
    QStringList arguments;
    if (request.RepositoryPath)
        arguments << QStringLiteral("-C") << *request.RepositoryPath;
    if (url)
        arguments << QStringLiteral("pr") << *url;
    else if (request.Local == ChangeSource::Staged())
        arguments << QStringLiteral("--staged");
    return arguments;
}

int AgentCommands::Skill(const SkillRequest& request, TextWriter& output)
{
    const QString version = BuildStamp::InformationalVersion();
    if (!request.Install) {
        output.Write(SkillInstaller::Render(request.Agent, ExecutablePath(), version));
        return 0;
    }

    // A skill in a repository is for everyone who clones it, so it runs velmor from the
    // PATH; a personal one runs this very executable.
    const QString root = request.Project ? request.RepositoryPath.value_or(FileNameCodec::CurrentFolder()) : HomeFolder::Path();
    const QString command = request.Project ? QStringLiteral("velmor") : ExecutablePath();
    try {
        const QString path = SkillInstaller::Install(request.Agent, root, command, version,
                                                     request.Project ? SkillRoot::Repository : SkillRoot::Personal);
        output.WriteLine(QStringLiteral("Installed the %1 skill at %2.")
                             .arg(SkillInstaller::SkillName, FileNameCodec::ForDisplay(path)));
        output.WriteLine(request.Agent == QLatin1String("claude")
                             ? QStringLiteral("In Claude Code, ask it to review a pull request with Velmor, or run "
                                              "/velmor-review.")
                             : QStringLiteral("In Codex, ask it to review a pull request with Velmor, or mention "
                                              "$velmor-review."));
        return 0;
    } catch (const IOException& failure) {
        StreamTextWriter::StandardError().WriteLine(QStringLiteral("Could not install the skill: ") + failure.Message());
        return 1;
    }
}

} // namespace velmor
