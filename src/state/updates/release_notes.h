// The release notes of the download host: the document "/changes.json" read into versions,
// languages and the three kinds of change, with the filter that keeps other platforms apart.
#pragma once

#include <QDateTime>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace tarvolin {

// The order gives each platform its index in group keys and in sorted names.
enum class NotePlatform { Windows, Android, Web };

struct Change
{
    QString text;
    QList<NotePlatform> platforms;   // in the order named; empty means everywhere

    bool everywhere() const { return platforms.isEmpty(); }
    // Applies to the running client (Windows).
    bool isFor() const;
};

struct Notes
{
    QString title;
    QList<Change> added;      // "new"
    QList<Change> better;
    QList<Change> fixed;

    bool isEmpty() const { return added.isEmpty() && better.isEmpty() && fixed.isEmpty(); }
    Notes forPlatform() const;
    QList<Change> top() const;
    // The changes only for other platforms, one group per set of platforms in the order the sets
    // first occur.
    QList<std::pair<QList<NotePlatform>, Notes>> otherPlatforms() const;
};

struct VersionNotes
{
    QString version;
    QDateTime date;
    QList<std::pair<QString, Notes>> languages;   // in document order

    // In `code`, else in "en", else in the first language. Throws when the release has none.
    const Notes &inLanguage(const QString &code) const;
};

// Loads the document once per run and hands the same list to every caller.
class Changes
{
public:
    using Client = std::function<std::unique_ptr<QNetworkAccessManager>()>;

    static constexpr std::chrono::milliseconds kLimit = std::chrono::seconds(10);

    explicit Changes(Client client = {});
    ~Changes();
    Changes(const Changes &) = delete;
    Changes &operator=(const Changes &) = delete;

    // The notes of this run, for everyone: the first call fetches from `base`, later calls get
    // the same list, whatever base they pass. A failed fetch is forgotten and its error thrown to
    // everyone waiting for it.
    static QCoro::Task<QList<VersionNotes>> of(QUrl base);
    static Changes &shared();

    QCoro::Task<QList<VersionNotes>> load(QUrl base);

    // Throws FormatError on a document that does not read.
    static QList<VersionNotes> parse(QByteArrayView text);

private:
    struct Load;
    QCoro::Task<> fetch(QUrl base, std::shared_ptr<Load> load);

    Client m_client;
    std::shared_ptr<Load> m_load;
};

} // namespace tarvolin
