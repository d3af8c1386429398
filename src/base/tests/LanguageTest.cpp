/*
 * Tests interface language switching against catalogues that msgfmt compiles into a fresh
 * temporary locale folder for each test. Each case sets a language, translates one text with
 * TrFormat and checks that InterfaceLanguage reports the code as given. TearDown sets "en" again
 * because the language is process-wide. A second test shows that a catalogue whose charset is not
 * UTF-8 yields an error and turns translation off even for a good catalogue chosen later.
 */
#include "base/Language.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sw {
namespace {

// A catalogue compiled by msgfmt from a small .po with the given charset.
void WriteCatalogue(const QString& localeDir, const QString& folder, const QString& charset,
                    const QString& translation)
{
    // Layout <localeDir>/<folder>/LC_MESSAGES/default.mo, for example
    // ".../de/LC_MESSAGES/default.mo".
    const QString dir = localeDir + u'/' + folder + QStringLiteral("/LC_MESSAGES");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString po = dir + QStringLiteral("/default.po");
    QFile file(po);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The header entry (empty msgid) carries the charset as %1; %2 is the translation of the one
    // text.
    file.write(QStringLiteral("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=%1\\n\"\n\n"
                              "msgid \"Error, reason is %s\"\nmsgstr \"%2\"\n")
                   .arg(charset, translation)
                   .toUtf8());
    file.close();
    QProcess msgfmt;
    // The test stops here if msgfmt cannot be run or rejects the file; its standard error is
    // shown.
    msgfmt.start(QStringLiteral("msgfmt"), {QStringLiteral("-o"), dir + QStringLiteral("/default.mo"), po});
    ASSERT_TRUE(msgfmt.waitForFinished());
    ASSERT_EQ(msgfmt.exitCode(), 0) << msgfmt.readAllStandardError().constData();
}

class LanguageTest : public ::testing::Test {
protected:
    // The language is global state, so each test hands the next one English again.
    void TearDown() override { SetInterfaceLanguage(QStringLiteral("en"), m_dir.path()); }
    QTemporaryDir m_dir;
};

TEST_F(LanguageTest, SwitchesCataloguesAndFallsBackToTheTwoLetterFolder)
{
    WriteCatalogue(m_dir.path(), QStringLiteral("de"), QStringLiteral("UTF-8"), QStringLiteral("Fehler, Ursache: %s"));
    WriteCatalogue(m_dir.path(), QStringLiteral("fr"), QStringLiteral("utf-8"), QStringLiteral("Erreur, cause : %s"));

    // Each case gives the code to set and the expected result of "Error, reason is %s" with "x".
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"de", "Fehler, Ursache: x"},
        {"de_AT", "Fehler, Ursache: x"},  // no de_AT folder: the one of "de"
        {"fr", "Erreur, cause : x"},
        {"it", "Error, reason is x"},      // no catalogue: English
        {"en", "Error, reason is x"},
        {"../de", "Error, reason is x"},  // never a folder outside
    };
    for (const Case& c : cases) {
        // An empty result means no error, even for a code without a catalogue or for "../de".
        EXPECT_TRUE(SetInterfaceLanguage(QString::fromLatin1(c.code), m_dir.path()).isEmpty()) << c.code;
        EXPECT_EQ(TrFormat("Error, reason is %s", {QStringLiteral("x")}), QString::fromUtf8(c.expected)) << c.code;
        // The code is stored as given: "de_AT" is reported as "de_AT", not "de".
        EXPECT_EQ(InterfaceLanguage(), QString::fromLatin1(c.code));
    }
    // Texts without an entry stay English.
    SetInterfaceLanguage(QStringLiteral("de"), m_dir.path());
    EXPECT_EQ(Tr("No such text"), QStringLiteral("No such text"));
}

TEST_F(LanguageTest, CatalogueWithoutUtf8TurnsTranslationOffForTheRun)
{
    WriteCatalogue(m_dir.path(), QStringLiteral("de"), QStringLiteral("ISO-8859-1"), QStringLiteral("Fehler: %s"));
    WriteCatalogue(m_dir.path(), QStringLiteral("fr"), QStringLiteral("UTF-8"), QStringLiteral("Erreur, cause : %s"));
    const QString error = SetInterfaceLanguage(QStringLiteral("de"), m_dir.path());
    // The message names the charset that is required.
    EXPECT_TRUE(error.contains(QStringLiteral("charset=utf-8"))) << error.toStdString();
    EXPECT_EQ(Tr("Error, reason is %s"), QStringLiteral("Error, reason is %s"));
    // Off for the rest of the run, even for a good catalogue.
    SetInterfaceLanguage(QStringLiteral("fr"), m_dir.path());
    // The untranslated text comes back although the "fr" catalogue is UTF-8.
    EXPECT_EQ(Tr("Error, reason is %s"), QStringLiteral("Error, reason is %s"));
}

}  // namespace
}  // namespace sw
