// Opens the real windows of the program with a private data folder and
// saves a picture of the main window on both tabs and of every dialog, so
// that anyone can look at them. Run through scripts/screenshots.sh, under
// Xvfb.
// Usage: slidewright-screenshots OUTDIR
#include "app/AppContext.h"
#include "app/Startup.h"
#include "base/Language.h"
#include "gui/FormGhostScriptSetting.h"
#include "gui/FormMain.h"
#include "gui/FormSelectFolder.h"
#include "gui/FormSetDestPath.h"
#include "gui/FormSetWatch.h"
#include "gui/NamePatternGroup.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <functional>

using namespace sw;

namespace {

// Lets the window system map and paint the widget, then saves it.
bool Save(QWidget* widget, const QString& path)
{
    widget->show();
    widget->raise();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    QScreen* screen = widget->screen();
    const QRect frame = widget->frameGeometry();
    QPixmap picture = screen ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                             : widget->grab();
    if (picture.isNull())
        picture = widget->grab();
    const bool ok = picture.save(path);
    std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", qPrintable(path), picture.width(), picture.height());
    return ok;
}

// Every dialog as it first opens, the pattern help shown over its group,
// and the format settings on the pages people use most.
int SaveDialogs(AppContext& ctx, QWidget* parent, const QString& out, const QString& suffix = {})
{
    int failures = 0;
    // The pointer rests in the screen's middle, where it would enter the
    // pattern group and open its help on every dialog.
    QCursor::setPos(0, 0);
    auto save = [&](QWidget* w, const char* name) {
        w->move(40, 40);
        failures += Save(w, out + u'/' + QLatin1String(name) + suffix + QStringLiteral(".png")) ? 0 : 1;
        w->hide();
    };
    FormSelectFolder folders(parent);
    save(&folders, "dialog-add-folders");
    FormSetDestPath destination(parent);
    save(&destination, "dialog-set-destination");
    FormSetWatch watch(parent);
    watch.setMode(FormSetWatch::Mode::Add);
    save(&watch, "dialog-watch-editor");
    if (auto* pattern = watch.findChild<NamePatternGroup*>()) {
        watch.show();
        pattern->showHelp();
        save(&watch, "dialog-watch-editor-pattern-help");
    }
    FormGhostScriptSetting settings(ctx.gsSettings, parent);
    const struct {
        int code;
        int pdfPage;
        const char* name;
    } pages[] = {{-1, 0, "dialog-format-pdf-general"}, {-1, 1, "dialog-format-pdf-security"},
                 {-6, -1, "dialog-format-png"}, {-10, -1, "dialog-format-tiff"}};
    for (const auto& page : pages) {
        settings.selectFormat(page.code);
        settings.outerTabs()->setCurrentIndex(0);
        if (page.pdfPage >= 0)
            settings.pdfTabs()->setCurrentIndex(page.pdfPage);
        save(&settings, page.name);
    }
    settings.selectFormat(-1);
    settings.outerTabs()->setCurrentIndex(1);
    save(&settings, "dialog-format-watermark");
    return failures;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fputs("usage: slidewright-screenshots OUTDIR\n", stderr);
        return 2;
    }
    const QString out = QDir(args.first()).absolutePath();
    QDir().mkpath(out);
    QTemporaryDir home;
    qputenv("SLIDEWRIGHT_HOME", home.path().toLocal8Bit());
    int failures = 0;
    {
        AppContext ctx(home.path());
        PrepareContext(ctx);
        FormMain window(ctx);
        window.move(20, 20);
        window.showAtStart(false);
        for (int tab = 0; tab < window.tabs()->count(); ++tab) {
            window.tabs()->setCurrentIndex(tab);
            const QString name = tab == 0 ? QStringLiteral("main-manual") : QStringLiteral("main-watcher");
            failures += Save(&window, out + u'/' + name + QStringLiteral(".png")) ? 0 : 1;
        }
        failures += SaveDialogs(ctx, &window, out);
        FinishContext(ctx);
    }
    // The same windows in German, made anew in that language.
    {
        AppContext ctx(home.path());
        PrepareContext(ctx);
        if (!SetInterfaceLanguage(QStringLiteral("de")).isEmpty())
            return failures + 1;
        FormMain window(ctx);
        window.move(20, 20);
        window.showAtStart(false);
        for (int tab = 0; tab < window.tabs()->count(); ++tab) {
            window.tabs()->setCurrentIndex(tab);
            const QString name = tab == 0 ? QStringLiteral("main-manual-de") : QStringLiteral("main-watcher-de");
            failures += Save(&window, out + u'/' + name + QStringLiteral(".png")) ? 0 : 1;
        }
        failures += SaveDialogs(ctx, &window, out, QStringLiteral("-de"));
        FinishContext(ctx);
    }
    return failures;
}
