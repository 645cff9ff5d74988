// The client's own updates: the check of "/download/latest.json", the version comparison, and
// one Updater per release that downloads the installer, has it verified and started, then ends
// the client.
#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarvolin {

class InstallerLauncher;

// The running client's version.
inline const QString kAppVersion = QStringLiteral(TARVOLIN_VERSION);

// Whether version text `a` is newer than `b`, compared number by number; a part that is not a
// number counts as 0, a missing part as 0.
bool isNewer(const QString &a, const QString &b);

// A version as latest.json may give it: one to four dot-separated numbers.
bool isPlainVersion(const QString &version);
// An installer name that stays inside the download folder: one plain file name ending ".exe".
bool isInstallerName(const QString &name);

struct Release
{
    QString version;
    QUrl uri;   // the installer

    bool operator==(const Release &) const = default;
};

enum class ReleaseCheck { Newer, Current, Failed };

struct ReleaseAnswer
{
    std::optional<Release> release;
    ReleaseCheck check = ReleaseCheck::Failed;
};

inline constexpr std::chrono::milliseconds kCheckLimit = std::chrono::seconds(10);

// Never throws: any failure is Failed.
QCoro::Task<ReleaseAnswer> checkRelease(QUrl base);
QCoro::Task<std::optional<Release>> newerRelease(QUrl base);

enum class UpdatePhase { Offered, Downloading, Installing, Failed };

class Updater : public QObject
{
    Q_OBJECT

public:
    // What the updater needs of its surroundings; tests replace each.
    struct Setup
    {
        std::shared_ptr<InstallerLauncher> launcher;
        // Where the private download folders are made; the system's temporary folder when empty.
        QString folder;
        // Ends the client once the installer runs.
        std::function<void()> quit;
        std::chrono::milliseconds head = std::chrono::seconds(30);   // until the response head
        std::chrono::milliseconds idle = std::chrono::seconds(30);   // between two chunks
        std::chrono::milliseconds quitDelay{400};
        // Opens an address in the external browser (the one set by setSiteOpener when empty).
        std::function<bool(const QUrl &)> open;
    };

    static inline const QStringList kInstallerArguments = {
        QStringLiteral("/SILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
        QStringLiteral("/CLOSEAPPLICATIONS")};

    Updater(Release release, Setup setup, QObject *parent = nullptr);
    ~Updater() override;

    // The one updater of the release's version for this run, shared by every screen.
    static Updater &of(const Release &release);
    // How updaters made from now on open the site; the app's start-up gives the browser (the
    // core has none).
    static void setSiteOpener(std::function<bool(const QUrl &)> open);

    const Release &release() const { return m_release; }
    UpdatePhase phase() const { return m_phase; }
    std::optional<double> progress() const { return m_progress; }

    // Downloads, verifies and starts the installer, then ends the client. Ignored while a
    // download or installation runs; after a failure it starts over.
    QCoro::Task<> start();
    // The manual path: the installer's address in the external browser.
    QCoro::Task<> openSite();

    // Where the installer was written by the last download; empty before.
    QString downloadedPath() const { return m_path; }

Q_SIGNALS:
    void changed();

private:
    void set(UpdatePhase phase, std::optional<double> progress);
    QCoro::Task<QString> download();

    Release m_release;
    Setup m_setup;
    UpdatePhase m_phase = UpdatePhase::Offered;
    std::optional<double> m_progress;
    QNetworkAccessManager m_client;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

} // namespace tarvolin
