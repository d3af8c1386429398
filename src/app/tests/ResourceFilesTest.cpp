#include "app/CommandLine.h"
#include "UsageSwitches.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString SourceRoot()
{
    return QFileInfo(QStringLiteral(SLIDEWRIGHT_CORPUS_DIR)).absolutePath();
}

// The built program finds its resources in its own folder: both files are
// there and as current as their sources.
TEST(ResourceFiles, BesideTheBuiltProgram)
{
    const QString programDir = QFileInfo(QStringLiteral(SLIDEWRIGHT_BINARY)).absolutePath();
    ASSERT_FALSE(QFileInfo::exists(programDir + QStringLiteral("/../share/slidewright")))
        << "an installed layout beside the build tree would be looked in first";
    for (const char* name : {"help.htm", "License.txt"}) {
        const QByteArray built = ReadAll(programDir + u'/' + QLatin1String(name));
        ASSERT_FALSE(built.isEmpty()) << name << " is missing beside " << SLIDEWRIGHT_BINARY;
        EXPECT_EQ(built, ReadAll(SourceRoot() + QStringLiteral("/resources/") + QLatin1String(name))) << name;
    }
    const QByteArray licence = ReadAll(programDir + QStringLiteral("/License.txt"));
    EXPECT_TRUE(licence.contains(ReadAll(SourceRoot() + QStringLiteral("/LICENSE"))))
        << "License.txt carries the repository's LICENSE text";
}

// Every switch of the usage text is explained in the help's command-line
// section, the one "/?" and the Help menu open at "#Faq".
TEST(ResourceFiles, HelpExplainsEverySwitch)
{
    const QString help = QString::fromUtf8(ReadAll(SourceRoot() + QStringLiteral("/resources/help.htm")));
    const qsizetype start = help.indexOf(QLatin1String("id=\"Faq\""));
    ASSERT_GE(start, 0);
    const QString faq = help.mid(start, help.indexOf(QLatin1String("<h2"), start) - start);

    const QSet<QString> switches = sw::test::UsageSwitches();
    ASSERT_GE(switches.size(), 20) << sw::UsageText().toStdString();
    for (const QString& option : switches)
        EXPECT_TRUE(faq.contains(sw::test::NamedSwitch(option))) << option.toStdString() << " is not in the command-line help";
}

}  // namespace
