// The shipped catalogues against the texts of the program as they are now:
// a new text without a translation fails here.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSourceDir = QFileInfo(QStringLiteral(SLIDEWRIGHT_CORPUS_DIR "/..")).canonicalFilePath();

struct Result {
    int exitCode = -1;
    QString output;
};

Result RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(kSourceDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

TEST(CatalogueTest, EveryTextOfTheProgramIsTranslated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pot = dir.filePath(QStringLiteral("fresh.pot"));
    const Result extract = RunTool(kSourceDir + QStringLiteral("/po/extract.sh"), {pot});
    ASSERT_EQ(extract.exitCode, 0) << extract.output.toStdString();

    for (const char* code : {"de", "fr"}) {
        const QString po = kSourceDir + QStringLiteral("/po/") + QLatin1String(code) + QStringLiteral(".po");
        // Missing, untranslated and fuzzy messages all count as missing.
        const Result compare = RunTool(QStringLiteral("msgcmp"), {po, pot});
        EXPECT_EQ(compare.exitCode, 0) << code << ":\n" << compare.output.toStdString();
        // Placeholders and the header are as msgfmt wants them.
        const Result check = RunTool(QStringLiteral("msgfmt"), {QStringLiteral("--check"), QStringLiteral("--statistics"),
                                                             QStringLiteral("-o"), QStringLiteral("/dev/null"), po});
        EXPECT_EQ(check.exitCode, 0) << code << ":\n" << check.output.toStdString();
        EXPECT_FALSE(check.output.contains(QStringLiteral("untranslated"))) << check.output.toStdString();
        EXPECT_FALSE(check.output.contains(QStringLiteral("fuzzy"))) << check.output.toStdString();
    }
}

}  // namespace
