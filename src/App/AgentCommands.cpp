#include "App/AgentCommands.h"

#include "App/Agents/ReviewAgentCommands.h"
#include "App/Agents/SkillInstaller.h"
#include "App/BuildStamp.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/AtomicFileWriter.h"
#include "Foundation/BufferTextWriter.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/IOException.h"
#include "Foundation/StreamTextWriter.h"

#include <QCoreApplication>
#include <QDir>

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

} // namespace

int AgentCommands::Run(const AgentRequest& request, const ServiceRegistrations& first)
{
    const std::optional<QString>& outputFile = request.Output();
    if (!outputFile)
        return Run(request, StreamTextWriter::StandardOutput(), first);
    BufferTextWriter buffer;
    const int exitCode = Run(request, buffer, first);
    AtomicFileWriter::Write(*outputFile, buffer.Bytes());
    return exitCode;
}

int AgentCommands::Run(const AgentRequest& request, TextWriter& output, const ServiceRegistrations& first)
{
    TextWriter& error = StreamTextWriter::StandardError();
    if (const auto* schema = request.As<SchemaRequest>())
        return ReviewAgentCommands::Schema(schema->Name, output, error);
    if (const auto* skill = request.As<SkillRequest>())
        return Skill(*skill, output);

    QString command;
    if (request.As<ReviewContextRequest>() != nullptr)
        command = QStringLiteral("review-context");
    else if (request.As<SuggestRequest>() != nullptr)
        command = QStringLiteral("suggest");
    else
        throw ArgumentException(QStringLiteral("Unknown agent command."), QStringLiteral("request"));

    // The commands that compare and deliver come with their own services; until then the
    // container is still built (so a broken configuration shows) and released.
    std::unique_ptr<ServiceProvider> services = Program::BuildServices(LaunchOptions::Default(), first);
    services.reset();
    error.WriteLine(QStringLiteral("This build of Velmor cannot run %1 yet.").arg(command));
    return 1;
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
