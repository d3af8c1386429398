#pragma once
#include "engine/Host.h"
#include "engine/OfficeProgram.h"

#include <QStringList>

#include <memory>

namespace sw {

class OfficeSession;
class OfficeWatchdog;

// The host on this platform: a LibreOffice that this process starts itself
// (private profile, private pipe, headless) and drives through UNO. One
// office serves every conversion of a run; one that has gone away, hangs
// past the time limit or has done Limits().restartAfterConversions
// conversions is replaced by a fresh one.
class OfficeHost final : public Host {
public:
    explicit OfficeHost(QStringList programCandidates = DefaultOfficeCandidates());
    ~OfficeHost() override;

    bool Available(QString& message) override;
    bool Connect(QString& message) override;
    void Release() override;
    QString VersionText() override;
    QString PrintToSpool(const PrintJob& job) override;
    QString SaveNative(const SaveJob& job) override;
    QString BuildImageDocument(const QStringList& pictures, const QString& target,
                               const QString& filter) override;

    // The running office's process id, 0 when none runs.
    qint64 OfficeProcessId() const;

private:
    template <class Call>
    QString Watched(Call&& call);
    int TimeLimitSec() const;
    QString StartSession(const QString& binary);
    // Runs one document call on a live office, counting it as a conversion.
    template <class Call>
    QString OnOffice(Call&& call);
    void DropSession(int graceMs);

    QStringList candidates_;
    std::unique_ptr<OfficeWatchdog> watchdog_;
    std::unique_ptr<OfficeSession> session_;
    QString version_;
    int conversions_ = 0;  // by the running office
};

std::unique_ptr<Host> MakeOfficeHost();

}  // namespace sw
