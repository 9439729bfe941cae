// The probe's `avatar`: a person's avatar alone, its initials and fill printed and its
// picture written.
#include "DiffViewProbe.h"
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/Controls/Cards/Avatar.h"
#include "Foundation/VelmorException.h"
#include "settle/Settle.h"

namespace velmor::probe {
namespace {

// Shows one avatar as a square of the requested size, waits for it to settle, then prints its
// initials and fill before any picture is saved. The view and both static Avatar calls get the
// same optional name, so --none takes all three through the nameless case.
const ProbeRegistration avatar(
    "avatar", "avatar [--size N] [--out PNG] (--none | NAME)",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const int size = ParseNumber(args.Option(QStringLiteral("--size")).value_or(QString::number(Avatar::Size)), QStringLiteral("size"));
        const std::optional<QString> out = args.Option(QStringLiteral("--out"));
        std::optional<QString> name;
        if (!args.Flag(QStringLiteral("--none")))
            name = args.Required(QStringLiteral("NAME"));
        // With --none, NAME is left unread, so a name given beside it counts as a leftover
        // argument here.
        args.RejectRest();
        if (size <= 0)
            throw VelmorException(QStringLiteral("The size must be a positive number of pixels."));

        Avatar view;
        view.SetDisplayName(name);
        view.resize(size, size);
        view.show();
        if (!test::Settle())
            throw VelmorException(QStringLiteral("The avatar did not settle within 30 seconds."));
        PrintLine(QStringLiteral("initials \"%1\"").arg(Avatar::Initials(name)));
        // HexArgb puts alpha first: opaque pure red prints as #FFFF0000.
        PrintLine(QStringLiteral("fill ") + Avatar::FillFor(name).color().name(QColor::HexArgb).toUpper());
        // Both lines are already printed when a failed save ends the command.
        if (out && !view.grab().save(*out, "PNG"))
            throw VelmorException(QStringLiteral("The image could not be written to %1.").arg(*out));
        co_return 0;
    },
    ProbeApplication::Widgets);

} // namespace
} // namespace velmor::probe
