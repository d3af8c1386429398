#pragma once
#include "app/AppContext.h"
#include "gui/tests/GuiApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sw {

// A window test's surroundings: its own data folder and its own
// XDG_CONFIG_HOME (the autostart entry lands there, never in the user's),
// a folder for inputs and outputs, and what the windows would have opened
// or shown.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        ctx = std::make_unique<AppContext>(data.path());
    }

    void TearDown() override
    {
        ctx.reset();
        if (m_savedConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    QString Work(const QString& relative) const { return work.filePath(relative); }

    // A corpus file copied into the work folder (relative target path).
    QString PutCorpus(const QString& name, const QString& target)
    {
        const QString path = Work(target);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(QFile::copy(QStringLiteral(SLIDEWRIGHT_CORPUS_DIR "/") + name, path)) << name.toStdString();
        return path;
    }

    QString PutText(const QString& target, const QByteArray& text)
    {
        const QString path = Work(target);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QString SetIniText() const
    {
        QFile file(data.filePath("set.ini"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Collectors to hand to the windows instead of the desktop and boxes.
    std::function<bool(const QUrl&)> Opener()
    {
        return [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
    }
    std::function<void(const QString&, const QString&, bool)> Shower()
    {
        return [this](const QString&, const QString& text, bool error) {
            messages.append((error ? QStringLiteral("error: ") : QStringLiteral("info: ")) + text);
        };
    }

    QTemporaryDir data;
    QTemporaryDir config;
    QTemporaryDir work;
    std::unique_ptr<AppContext> ctx;
    QList<QUrl> opened;
    QStringList messages;

private:
    QByteArray m_savedConfig;
};

}  // namespace sw
