#include "app/CommandLine.h"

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

    QSet<QString> switches;
    const QString usage = sw::UsageText();
    static const QRegularExpression longOption(QStringLiteral("--[a-z][a-z-]*"));
    for (auto it = longOption.globalMatch(usage); it.hasNext();)
        switches.insert(it.next().captured());
    // Option lines start with two blanks and one or more switches.
    static const QRegularExpression leading(QStringLiteral("^  ((?:[-/][a-z?]+:?\\S*,? )+)"),
                                            QRegularExpression::MultilineOption);
    for (auto it = leading.globalMatch(usage); it.hasNext();)
        for (QString word : it.next().captured(1).split(u' ', Qt::SkipEmptyParts)) {
            word.remove(u',');
            const qsizetype colon = word.indexOf(u':');
            switches.insert(colon < 0 ? word : word.left(colon + 1));
        }
    ASSERT_GE(switches.size(), 20) << usage.toStdString();

    for (const QString& option : switches) {
        const QRegularExpression named(QStringLiteral("(?<![\\w/:-])") + QRegularExpression::escape(option)
                                       + QStringLiteral("(?![a-z])"));
        EXPECT_TRUE(faq.contains(named)) << option.toStdString() << " is not in the command-line help";
    }
}

}  // namespace
