// The client of the outside GIF service: pages of trending GIFs and of search results, kept a
// short while, and the report of a GIF that was sent. A GIF travels as a message whose whole text
// is its address on the service's domain.
#pragma once

#include "api/json_value.h"
#include "api/task_scope.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tarvolin {

// The GIF service's domain; its subdomains count as well.
inline constexpr char kGifDomain[] = "klipy.com";

// A trimmed https address without white space or user information on the GIF service's domain
// or one of its subdomains (or, under the dev server's loopback stand-in, on the stand-in).
bool isGif(const QString &text);

struct Gif
{
    QString slug;
    QString title;
    QString preview;   // the small rendition shown in the picker
    double width = 0;  // of the preview
    double height = 0;
    QString address;   // the larger rendition, the one that is sent

    // None for an item to skip: an advert or a clip, or one without a usable preview. A value of
    // the wrong kind throws the view's FormatError.
    static std::optional<Gif> fromJson(const JsonValue &item);
};

struct GifPage
{
    QList<Gif> gifs;
    bool hasNext = false;
};

// The service answered, but not with a usable page.
class GifsUnavailable : public std::runtime_error
{
public:
    GifsUnavailable() : std::runtime_error("GIF service: no usable page") {}
};

// Where the service is and how long a request may take; tests point it at a fake.
struct KlipySetup
{
    QUrl api;   // the address the operations' paths go below
    std::chrono::milliseconds pageLimit = std::chrono::seconds(10);
    // The report of a sent GIF is not awaited, but a hung one must not stay forever.
    std::chrono::milliseconds shareLimit = std::chrono::seconds(10);
    std::function<QDateTime()> clock;   // none: the system's

    // The service's own address, or TARVOLIN_GIFS from the environment when that is an http or
    // https address on a loopback host (the dev server's stand-in); no other host may replace it.
    static QUrl serviceAddress();
};

class Klipy : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPerPage = 24;
    static constexpr qint64 kKeepSeconds = 600;
    static constexpr int kMaxEntries = 40;

    Klipy(QString key, QString locale, QString customer, bool strict, KlipySetup setup = {},
          QObject *parent = nullptr);
    ~Klipy() override;

    // A new anonymous customer id: 16 bytes from the secure random source as 32 lowercase
    // hexadecimal digits.
    static QString newCustomer();

    // The 1-based page; a page asked again within 600 s is the same object, without a request.
    QCoro::Task<std::shared_ptr<const GifPage>> search(QString query, int page);
    QCoro::Task<std::shared_ptr<const GifPage>> trending(int page);
    // Reports that the user sent `gif`, found with `query` (empty from the trending list). The
    // outcome is ignored.
    void shared(const Gif &gif, const QString &query);

    int cachedPages() const { return int(m_cache.size()); }

private:
    struct Kept
    {
        QDateTime at;
        std::shared_ptr<const GifPage> page;
    };
    using Parameters = QList<std::pair<QString, QString>>;

    QCoro::Task<std::shared_ptr<const GifPage>> get(QString kind, Parameters parameters, int page);
    QCoro::Task<> share(QUrl address, QByteArray body);
    QUrl address(const QString &path) const;
    QDateTime now() const;

    QString m_key;
    QString m_locale;
    QString m_customer;
    bool m_strict;
    KlipySetup m_setup;
    QNetworkAccessManager m_web;
    QHash<QString, Kept> m_cache;
    TaskScope m_shares;
};

} // namespace tarvolin
