/*
 * Finds a newer release on the update host, downloads its installer into a fresh folder, starts it
 * and ends the client. checkRelease() turns the server's JSON into a Release; an Updater made for
 * it runs start(), which awaits download() and announces each phase through set(). An Updater may
 * be destroyed while one of its coroutines is suspended, so after each await a QPointer is tested
 * before members are touched. Failures travel as exceptions and end as a Failed check or a Failed
 * phase.
 */
#include "state/updates/updater.h"

#include "api/errors.h"
#include "api/http_answer.h"
#include "api/json_value.h"
#include "api/pause.h"
#include "platform/installer_launcher.h"
#include "state/state_logging.h"
#include "state/updates/reply_pulse.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>

#include <stdexcept>

namespace tarvolin {

namespace {

// Anchored whole: "$" alone would let a final line break through.
const QRegularExpression kPlainVersion(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]+){0,3}")));
const QRegularExpression kInstallerName(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+\\.exe")));
const QRegularExpression kDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));

// A missing part, one that is not all digits and one too large for 64 bits each give 0, so "1.x"
// compares like "1.0".
qulonglong partOf(const QStringList &parts, qsizetype index)
{
    if (index >= parts.size() || !kDigits.match(parts[index]).hasMatch())
        return 0;
    bool valid = false;
    const qulonglong value = parts[index].toULongLong(&valid);
    return valid ? value : 0;
}

// Text for logs and errors; the query and user info are left out because they can carry
// credentials.
std::string shown(const QUrl &address)
{
    return address.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toStdString();
}

// The check and the download may be redirected on the update host only: the installer is
// started on the strength of where it came from.
QNetworkRequest updateRequest(const QUrl &address)
{
    QNetworkRequest request(address);
    // Zero switches off Qt's own transfer time-out; the callers keep the limits, checkRelease()
    // with kCheckLimit and download() with its pulse waits.
    request.setTransferTimeout(0);
    // Same origin means scheme, host and port, so a redirect from https to http on the same host
    // is refused too.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

std::function<bool(const QUrl &)> &siteOpener()
{
    static std::function<bool(const QUrl &)> open = [](const QUrl &address) {
        qCDebug(lcUpdate).noquote() << "update: no browser to open" << shown(address).c_str();
        return false;
    };
    return open;
}

// Keyed by version. The entries do not own the updaters: when one is deleted, its QPointer turns
// null instead of dangling.
QHash<QString, QPointer<Updater>> &registry()
{
    static QHash<QString, QPointer<Updater>> updaters;
    return updaters;
}

} // namespace

// The first differing part decides: "1.10.0" is newer than "1.9.3" because 10 > 9, where comparing
// text would say otherwise. "1.2" and "1.2.0" tie, and a tie is not newer.
bool isNewer(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qulonglong x = partOf(left, i);
        const qulonglong y = partOf(right, i);
        if (x != y)
            return x > y;
    }
    return false;
}

bool isPlainVersion(const QString &version)
{
    return kPlainVersion.match(version).hasMatch();
}

bool isInstallerName(const QString &name)
{
    return kInstallerName.match(name).hasMatch();
}

QCoro::Task<ReleaseAnswer> checkRelease(QUrl base)
{
    try {
        const QUrl address = base.resolved(QUrl(QStringLiteral("/download/latest.json")));
        QNetworkAccessManager client;
        const HttpAnswer answer = co_await answerOf(client.get(updateRequest(address)), kCheckLimit,
                                                    LimitScope::Whole);
        if (answer.status != 200)
            throw TransportError(shown(address) + ": status " + std::to_string(answer.status));
        const JsonValue document = JsonValue::parse(answer.body);
        const QString version = document["version"].text();
        // The version names a file on this machine and is shown on screen: digits and dots only.
        if (!isPlainVersion(version))
            throw FormatError("version", "not a plain version");
        const std::optional<QString> windows = document["windows"].optText();
        // A release that names no Windows installer counts as Current, even with a higher version.
        if (windows && isNewer(version, kAppVersion)) {
            // A plain name keeps the download inside /download/ on this host.
            if (!isInstallerName(*windows))
                throw FormatError("windows", "not a plain installer name");
            const Release release{version, base.resolved(QUrl(QStringLiteral("/download/") + *windows))};
            co_return ReleaseAnswer{release, ReleaseCheck::Newer};
        }
        co_return ReleaseAnswer{std::nullopt, ReleaseCheck::Current};
    } catch (const std::exception &error) {
        qCDebug(lcUpdate).noquote() << "update: check failed:" << error.what();
    }
    co_return ReleaseAnswer{std::nullopt, ReleaseCheck::Failed};
}

QCoro::Task<std::optional<Release>> newerRelease(QUrl base)
{
    const ReleaseAnswer answer = co_await checkRelease(std::move(base));
    co_return answer.release;
}

Updater::Updater(Release release, Setup setup, QObject *parent)
    : QObject(parent), m_release(std::move(release)), m_setup(std::move(setup))
{
    if (!m_setup.launcher)
        m_setup.launcher = InstallerLauncher::platform();
    if (m_setup.folder.isEmpty())
        m_setup.folder = QDir::tempPath();
    if (!m_setup.quit)
        m_setup.quit = [] { QCoreApplication::exit(0); };
    // This is a copy, so a later setSiteOpener() does not reach updaters that already exist.
    if (!m_setup.open)
        m_setup.open = siteOpener();
}

Updater::~Updater() = default;

// While an updater for the version lives, its first release stays in force: a later call with the
// same version but another uri gets the existing one.
Updater &Updater::of(const Release &release)
{
    QPointer<Updater> &updater = registry()[release.version];
    // Parented to the application, so that it goes before the event loop does.
    if (!updater)
        updater = new Updater(release, Setup{}, QCoreApplication::instance());
    return *updater;
}

void Updater::setSiteOpener(std::function<bool(const QUrl &)> open)
{
    siteOpener() = std::move(open);
}

// Both values are stored before the signal, so a listener reads a matching pair.
void Updater::set(UpdatePhase phase, std::optional<double> progress)
{
    m_phase = phase;
    m_progress = progress;
    Q_EMIT changed();
}

// The phase changes before the first await, so a second call made meanwhile returns at once. After
// the launch it stays Installing through the quit delay; an exception leads to Failed, from which
// start() may run again.
QCoro::Task<> Updater::start()
{
    if (m_phase == UpdatePhase::Downloading || m_phase == UpdatePhase::Installing)
        co_return;
    QPointer self(this);
    set(UpdatePhase::Downloading, std::nullopt);
    try {
        const QString path = co_await download();
        if (!self)
            co_return;
        set(UpdatePhase::Installing, 1.0);
        // Automatic removal is still on here: if the launch throws, the folder goes with the next
        // download or with the updater.
        m_setup.launcher->start(path, kInstallerArguments);
        // The installer runs from the folder: it must outlive the client.
        m_folder->setAutoRemove(false);
        auto *pause = new Pause(m_setup.quitDelay, this);
        co_await pause->wait();
        if (!self)
            co_return;   // the pause went with the updater
        pause->deleteLater();
        m_setup.quit();
        co_return;
    } catch (const std::exception &error) {
        if (self)
            qCDebug(lcUpdate).noquote() << "update:" << error.what();
    }
    if (self)
        set(UpdatePhase::Failed, std::nullopt);
}

QCoro::Task<> Updater::openSite()
{
    // An address from a server could otherwise start a local program or open a file.
    if (m_release.uri.scheme() != QLatin1String("https") || !m_release.uri.isValid()) {
        qCDebug(lcUpdate).noquote() << "update: not opening a site that is not https:" << shown(m_release.uri).c_str();
        co_return;
    }
    m_setup.open(m_release.uri);
}

// Gives the installer's path or throws. It waits for the status under one deadline, then copies
// chunks under a limit that restarts with each wait.
QCoro::Task<QString> Updater::download()
{
    QPointer self(this);
    // A folder of our own, made fresh, so that no one else can have put a file in its place.
    auto folder = std::make_unique<QTemporaryDir>(m_setup.folder + QStringLiteral("/tarvolin-update-XXXXXX"));
    if (!folder->isValid())
        throw std::runtime_error("cannot make a download folder: " + folder->errorString().toStdString());
    // Replacing the holder deletes the folder of an earlier failed attempt, with its partial file.
    m_folder = std::move(folder);
    m_path = m_folder->filePath(QStringLiteral("Tarvolin-Setup-") + m_release.version + QStringLiteral(".exe"));
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error("cannot create " + m_path.toStdString() + ": " + file.errorString().toStdString());

    const QPointer<QNetworkReply> reply = m_client.get(updateRequest(m_release.uri));
    // Runs on return and on exception alike. The reply belongs to m_client and may already be gone
    // with the updater, hence the QPointer.
    const auto release = qScopeGuard([reply] {
        if (reply) {
            reply->abort();
            reply->deleteLater();
        }
    });
    // Declared after the guard, so it is destroyed first and the signals of the abort find no
    // listener.
    ReplyPulse pulse(reply);

    // One deadline covers the whole head: with 30000 ms, a beat after 12000 ms that brings no
    // status leaves 18000 ms for the next wait.
    const QDeadlineTimer headBy(m_setup.head);
    while (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && !reply->isFinished()) {
        const bool beat = co_await pulse.next(std::chrono::milliseconds(headBy.remainingTime()));
        if (!self || !reply)
            throw std::runtime_error("the download was dropped");
        if (!beat)
            throw TimeoutError(shown(m_release.uri) + ": no answer within "
                               + std::to_string(m_setup.head.count()) + " ms");
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The reply ended without an HTTP answer, as when the host cannot be reached, so only the
    // network error is left to report.
    if (!status.isValid()) {
        const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
        throw TransportError(shown(m_release.uri) + ": " + (name ? name : "failed"));
    }
    if (status.toInt() != 200)
        throw TransportError(shown(m_release.uri) + ": status " + std::to_string(status.toInt()));

    // A missing length reads as 0, which turns off the progress and the size check; the reply's
    // error is then the only sign of a broken transfer.
    const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    qint64 received = 0;
    std::optional<qint64> percent;
    for (;;) {
        const QByteArray chunk = reply->readAll();
        if (!chunk.isEmpty()) {
            if (file.write(chunk) != chunk.size())
                throw std::runtime_error("cannot write " + m_path.toStdString() + ": "
                                         + file.errorString().toStdString());
            received += chunk.size();
            // Reports once per whole percent, not per chunk: of 2000 bytes, 1010 and 1019 both
            // give 50, and 1020 gives 51. The empty optional equals no number, so the first chunk
            // reports too.
            if (total >= 1 && received * 100 / total != percent) {
                percent = received * 100 / total;
                set(UpdatePhase::Downloading, double(received) / double(total));
            }
        }
        // Being finished is not enough, since the last bytes may still lie in the reply's buffer.
        if (reply->isFinished() && reply->bytesAvailable() == 0)
            break;
        // Several beats may merge into one resume. Nothing is lost, because each round reads all
        // there is and asks the reply itself whether it ended.
        const bool beat = co_await pulse.next(m_setup.idle);
        if (!self || !reply)
            throw std::runtime_error("the download was dropped");
        // Data that came in between the time-out and the queued resume still counts; the next
        // round reads it.
        if (!beat && reply->bytesAvailable() == 0)
            throw TimeoutError(shown(m_release.uri) + ": no data within "
                               + std::to_string(m_setup.idle.count()) + " ms");
    }
    file.close();
    if (total >= 1 && received != total)
        throw TransportError("got " + std::to_string(received) + " of " + std::to_string(total) + " bytes");
    if (reply->error() != QNetworkReply::NoError) {
        const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
        throw TransportError(shown(m_release.uri) + ": " + (name ? name : "failed"));
    }
    co_return QString(m_path);
}

} // namespace tarvolin
