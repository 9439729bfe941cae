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
#include "Foundation/IOException.h"
#include "Foundation/StreamTextWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace velmor {

namespace {

// The running executable's full path, or the bare command when it is not known.
QString ExecutablePath()
{
    const QString path = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QString();
    return path.isEmpty() ? QStringLiteral("velmor") : path;
}

QString HomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

// The suggestions as UTF-8: a file is UTF-8 unless its byte-order mark names UTF-16 or
// UTF-32; standard input is UTF-8.
QByteArray ReadFileAsUtf8(const QString& path)
{
    const int descriptor = ::open(FileNameCodec::ToBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw IOException(QStringLiteral("Could not read '%1': %2.")
                              .arg(FileNameCodec::ForDisplay(path), QString::fromLocal8Bit(std::strerror(errno))));
    QFile file;
    file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    const QByteArray bytes = file.readAll();
    const auto [encoding, markLength] = TextDecoder::DetectByteOrderMark(bytes);
    if (!encoding || encoding->Kind() == TextEncodingKind::Utf8)
        return bytes;
    return encoding->Decode(QByteArrayView(bytes).sliced(markLength)).toUtf8();
}

QByteArray ReadStandardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        throw IOException(QStringLiteral("Could not read standard input: %1.").arg(input.errorString()));
    return input.readAll();
}

void LaunchDetached(const QString& program, const QStringList& arguments)
{
    QProcess::startDetached(program, arguments);
}

} // namespace

int AgentCommands::Run(const AgentRequest& request, const ServiceRegistrations& first, const Launcher& launch)
{
    const std::optional<QString>& outputFile = request.Output();
    if (!outputFile)
        return Run(request, StreamTextWriter::StandardOutput(), first, launch);
    BufferTextWriter buffer;
    const int exitCode = Run(request, buffer, first, launch);
    AtomicFileWriter::Write(*outputFile, buffer.Bytes());
    return exitCode;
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
    ReviewAgentCommands::Input input = [file = request.File]() { return file ? ReadFileAsUtf8(*file) : ReadStandardInput(); };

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
    const QString root = request.Project ? request.RepositoryPath.value_or(QDir::currentPath()) : HomeFolder();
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
