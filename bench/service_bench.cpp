// The conversion service alone, to PDF at a chosen compatibility level: at
// 1.5 the office's export is the output, at 1.4 Ghostscript writes it. The
// program itself offers no switch for the level yet, so the office bench
// measures that choice through this.
// Usage: service_bench WORKERS LEVEL OUTDIR FILE...
#include "convert/ConversionContext.h"
#include "convert/OptionBlockBuilder.h"
#include "base/RunFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace sw;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 4) {
        std::fputs("usage: service_bench WORKERS LEVEL OUTDIR FILE...\n", stderr);
        return 2;
    }
    QTemporaryDir home;
    ConversionContext conv(home.path());
    ServiceSettings settings = conv.service.settings();
    settings.parallelConversions = args.at(0).toInt();
    conv.service.setSettings(settings);
    conv.gsSettings.pdfCompatibility = args.at(1);
    conv.gsSettings.Rebuild();

    int errors = -1;
    QObject::connect(&conv.service, &ConversionService::runFinished, &app, [&](int count) {
        errors = count;
        app.quit();
    });
    QElapsedTimer timer;
    timer.start();
    for (const QString& file : args.mid(3)) {
        ConversionJob job;
        job.source = QFileInfo(file).absoluteFilePath();
        job.destination = args.at(2) + u'/' + QFileInfo(file).completeBaseName() + QStringLiteral(".pdf");
        job.formatCode = FormatCodeAt(conv.catalogue, 0);
        job.options = BuildOptionBlock(conv.settings, conv.catalogue, conv.gsSettings, 0);
        conv.service.submit(job);
    }
    app.exec();
    conv.service.releaseWorkers();
    RemoveRunFolder();
    std::printf("%.2f %d\n", timer.elapsed() / 1000.0, errors);
    return errors == 0 ? 0 : 1;
}
