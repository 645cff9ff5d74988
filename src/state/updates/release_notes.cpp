/*
 * Fetches the release notes document, parses it into versions, languages and changes, and splits
 * the changes by platform. Callers of load share one Load: the first call starts fetch, which
 * stores the list or the error and then opens the latch, and waiters read the outcome only after
 * that. Parsing runs from the releases down to the single change, and a throw at any depth fails
 * the whole load. The platform filters return new Notes and leave the parsed ones as they are.
 */
#include "state/updates/release_notes.h"

#include "api/errors.h"
#include "api/http_answer.h"
#include "api/json_value.h"
#include "api/task_token.h"
#include "state/latch.h"
#include "state/state_logging.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>

namespace tarvolin {

namespace {

const QString kEnglish = QStringLiteral("en");

// An unknown name gives nullopt rather than an error, so a document that names further platforms
// still parses.
std::optional<NotePlatform> platformNamed(const QString &name)
{
    if (name == QLatin1String("windows"))
        return NotePlatform::Windows;
    if (name == QLatin1String("android"))
        return NotePlatform::Android;
    if (name == QLatin1String("web"))
        return NotePlatform::Web;
    return std::nullopt;
}

// Takes two shapes: bare text, which applies everywhere, and an object with "text" and a list
// "on". Repeated platforms are dropped, because groupKey would otherwise give the same set two
// different keys.
Change changeOf(const JsonValue &value)
{
    if (value.isText())
        return Change{value.text(), {}};
    if (!value.isObject())
        throw FormatError(value.path(), "a change: " + value.toJsonText().toStdString());
    Change change{value["text"].text(), {}};
    for (const JsonValue &name : value["on"].items()) {
        const std::optional<NotePlatform> platform = platformNamed(name.text());
        if (platform && !change.platforms.contains(*platform))
            change.platforms.append(*platform);
    }
    return change;
}

QList<Change> changesOf(const JsonValue &list)
{
    QList<Change> changes;
    for (const JsonValue &item : list.items())
        changes.append(changeOf(item));
    return changes;
}

Notes notesOf(const JsonValue &object)
{
    return Notes{object["title"].text(), changesOf(object["new"]), changesOf(object["better"]),
                 changesOf(object["fixed"])};
}

QList<Change> filtered(const QList<Change> &changes, const std::function<bool(const Change &)> &keep)
{
    QList<Change> kept;
    std::copy_if(changes.begin(), changes.end(), std::back_inserter(kept), keep);
    return kept;
}

// Sorting makes the key independent of the order named: [Web, Android] has indexes 2 and 1 and
// gives "1,2", just as [Android, Web] does.
QString groupKey(const Change &change)
{
    QList<int> indexes;
    for (const NotePlatform platform : change.platforms)
        indexes.append(int(platform));
    std::sort(indexes.begin(), indexes.end());
    QStringList parts;
    for (const int index : indexes)
        parts.append(QString::number(index));
    return parts.join(QLatin1Char(','));
}

} // namespace

bool Change::isFor() const
{
    return everywhere() || platforms.contains(NotePlatform::Windows);
}

Notes Notes::forPlatform() const
{
    const auto mine = [](const Change &change) { return change.isFor(); };
    return Notes{title, filtered(added, mine), filtered(better, mine), filtered(fixed, mine)};
}

// This order also decides which group comes first in otherPlatforms.
QList<Change> Notes::top() const
{
    return added + better + fixed;
}

// Each new key collects all its changes in one go, so later changes with that key are skipped. The
// group shows its platforms in the order its first change names them.
QList<std::pair<QList<NotePlatform>, Notes>> Notes::otherPlatforms() const
{
    QList<std::pair<QList<NotePlatform>, Notes>> groups;
    QStringList keys;
    for (const Change &change : top()) {
        if (change.isFor())
            continue;
        const QString key = groupKey(change);
        if (keys.contains(key))
            continue;
        keys.append(key);
        const auto same = [&key](const Change &other) { return !other.isFor() && groupKey(other) == key; };
        groups.append({change.platforms,
                       Notes{title, filtered(added, same), filtered(better, same), filtered(fixed, same)}});
    }
    return groups;
}

// The reference points into this object's list, so it must not outlive the VersionNotes. With "en"
// and "fr" present, "de" gives "en"; with only "fr" and "es" it gives "fr".
const Notes &VersionNotes::inLanguage(const QString &code) const
{
    if (languages.isEmpty())
        throw std::runtime_error("release " + version.toStdString() + " has notes in no language");
    for (const QString &wanted : {code, kEnglish}) {
        for (const auto &[language, notes] : languages) {
            if (language == wanted)
                return notes;
        }
    }
    return languages.first().second;
}

// The outcome of one fetch, held jointly by the fetch and its waiters, so it can outlive the
// Changes that started it. `list` and `error` are settled before `done` opens.
struct Changes::Load
{
    Latch done;
    QList<VersionNotes> list;
    std::exception_ptr error;
};

Changes::Changes(Client client)
    : m_client(client ? std::move(client) : [] { return std::make_unique<QNetworkAccessManager>(); })
{
}

Changes::~Changes() = default;

Changes &Changes::shared()
{
    static Changes changes;
    return changes;
}

QCoro::Task<QList<VersionNotes>> Changes::of(QUrl base)
{
    return shared().load(std::move(base));
}

QCoro::Task<QList<VersionNotes>> Changes::load(QUrl base)
{
    // A failed load is forgotten by the next call, not by its waiters: they may outlive this
    // object, so nothing of it is touched after the wait.
    if (!m_load || (m_load->done.isOpen() && m_load->error)) {
        // Stored before the fetch starts, so a call made while it runs joins it instead of
        // starting a second one.
        m_load = std::make_shared<Load>();
        [[maybe_unused]] auto running = unowned([&] { return fetch(std::move(base), m_load); });
    }
    // The local copy keeps this caller on the load it joined, even if a later call replaces
    // m_load.
    const std::shared_ptr<Load> load = m_load;
    co_await load->done.wait();
    if (load->error)
        std::rethrow_exception(load->error);
    // Copied, not moved out, because other waiters and later calls read the same list.
    co_return QList<VersionNotes>(load->list);
}

// Never throws: the outcome lands in `load`, which every caller waits on. It touches nothing of
// this object after its first suspension.
QCoro::Task<> Changes::fetch(QUrl base, std::shared_ptr<Load> load)
{
    try {
        // The document sits at the root of the host, whatever path the base has.
        const QUrl address = base.resolved(QUrl(QStringLiteral("/changes.json")));
        // m_client belongs to this object, so it is called before the first suspension; the
        // manager it makes must live until the answer is in.
        const std::unique_ptr<QNetworkAccessManager> client = m_client();
        QNetworkRequest request(address);
        // Zero turns off Qt's own transfer timeout, which leaves kLimit as the limit set here.
        request.setTransferTimeout(0);
        const HttpAnswer answer = co_await answerOf(client->get(request), kLimit, LimitScope::Whole);
        if (answer.status != 200) {
            // The query and user info are cut from the address because this text can reach the log
            // through notesToShow.
            throw TransportError(address.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toStdString()
                                 + ": status " + std::to_string(answer.status));
        }
        load->list = parse(answer.body);
    } catch (...) {
        load->error = std::current_exception();
    }
    // Opened after success and failure alike; otherwise the waiters would never resume.
    load->done.open();
}

// One malformed release rejects the document, so callers never get a partial list.
QList<VersionNotes> Changes::parse(QByteArrayView text)
{
    const JsonValue document = JsonValue::parse(text);
    if (!document.isObject())
        throw FormatError(document.path(), "the release notes are not an object");
    const JsonValue releases = document["releases"];
    if (!releases.isList())
        throw FormatError("releases", "not a list");
    QList<VersionNotes> list;
    for (const JsonValue &release : releases.items()) {
        if (!release.isObject())
            throw FormatError(release.path(), "a release is not an object");
        VersionNotes notes;
        notes.version = release["version"].text();
        const JsonValue date = release["date"];
        notes.date = QDateTime::fromString(date.text(), Qt::ISODateWithMs);
        // fromString reports bad text through an invalid date, not an exception, hence the check.
        if (!notes.date.isValid())
            throw FormatError(date.path(), "not an ISO-8601 date");
        // Any field that holds an object counts as a language, with its name as the code. A
        // release with "version", "date", "en" and "de" yields "en" and "de", since the first two
        // are text. A new language needs no change here, but an object field with another purpose
        // would be read as one.
        release.forEachField([&notes](std::string_view name, const JsonValue &value) {
            if (value.isObject())
                notes.languages.append({QString::fromUtf8(name.data(), qsizetype(name.size())), notesOf(value)});
        });
        list.append(std::move(notes));
    }
    return list;
}

} // namespace tarvolin
