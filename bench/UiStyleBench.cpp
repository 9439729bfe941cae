// What the control styles cost: the style sheet regenerated and applied with 1,000 styled
// widgets shown, and 1,000 icons painted.
#include "App/Controls/Icon.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Platform/AppTheme.h"
#include "App/Themes/ControlStyleSheet.h"
#include "gui/GuiBenchmarkMain.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

// A light/dark switch regenerates the sheet from its template and sets it on the
// application, which polishes every widget again; then the window is rendered.
void BM_SheetRegeneratedWithAThousandStyledWidgets(benchmark::State& state)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    QWidget window;
    auto* grid = new QGridLayout(&window);
    const char* classes[] = {"primary", "icon", "updatePill", "secondary", "caption"};
    for (int i = 0; i < 1000; ++i) {
        QWidget* widget = nullptr;
        if (i % 10 == 9) {
            auto* bar = new InfoBar;
            bar->SetTitle(QStringLiteral("Title"));
            widget = bar;
        } else if (i % 5 < 3) {
            widget = new QPushButton(QStringLiteral("Button"));
        } else {
            widget = new QLabel(QStringLiteral("Label"));
        }
        SetStyleClass(widget, QString::fromLatin1(classes[i % 5]), true);
        grid->addWidget(widget, i / 20, i % 20);
    }
    window.resize(2400, 2000);
    window.show();
    window.grab();
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        theme.SetPreference(dark ? ThemePreference::Dark : ThemePreference::Light);
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_SheetRegeneratedWithAThousandStyledWidgets)->Unit(benchmark::kMillisecond);

// 1,000 outlined 16 × 16 icons of five geometries painted into one picture: on whole
// pixels (argument 0), where each is a copy of its kept drawing after the first, and half
// a pixel off (argument 1), where each is stroked afresh.
void BM_ThousandIconsPainted(benchmark::State& state)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    std::vector<Geometry> shapes;
    for (const char16_t* key : {u"Icon.Settings", u"Icon.Folder", u"Icon.Comment",
             u"Icon.Info", u"Icon.Git"})
        shapes.push_back(std::get<Geometry>(*theme.Registry().Find(QStringView(key)).Value));
    const double offset = state.range(0) == 0 ? 0 : 0.5;
    QImage image(648, 408, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        for (int i = 0; i < 1000; ++i) {
            painter.save();
            painter.translate((i % 40) * 16 + offset, (i / 40) * 16 + offset);
            Icon::Paint(painter, QSizeF(16, 16), shapes[static_cast<size_t>(i) % shapes.size()], Qt::black, 1.3, false);
            painter.restore();
        }
    }
}
BENCHMARK(BM_ThousandIconsPainted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv);
}
