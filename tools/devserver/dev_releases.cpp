// The download host of the dev server: the release notes and the latest release, with a newer
// release on request so that the update card can be seen.
#include "dev_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvolin {

namespace {

// Builds a fixed change list and registers it on the backend beside a latest-release answer and a
// dummy installer. The two small helpers shape one language's notes and one platform-bound entry,
// and changes() nests them by release and language into a single JSON document. serveReleases()
// then derives the announced version, the installer's file name and its download route from one
// string, so the three agree. Only that version depends on the flag: the change list is the same
// either way.
QJsonObject notes(const QString &title, const QJsonArray &added, const QJsonArray &better, const QJsonArray &fixed)
{
    return {{"title", title}, {"new", added}, {"better", better}, {"fixed", fixed}};
}

// An entry in a list of notes is either a bare string, which names no platforms, or this object,
// so a reader has to accept both forms in the same array.
QJsonObject on(const QString &text, const QJsonArray &platforms)
{
    return {{"text", text}, {"on", platforms}};
}

QByteArray changes()
{
    const QJsonObject newest{
        {"version", "0.4.0"},
        {"date", "2026-12-20T12:00:00Z"},
        {"en", notes("Team rooms",
                     {"Team rooms keep their game between sessions. The pick shows on the room's card.",
                      on("Rooms open from a shared link.", {"android", "web"})},
                     {"The member list scrolls smoothly in large servers."},
                     {"Pasted pictures keep their colours."})},
        {"ru", notes("Командные комнаты",
                     {"Командные комнаты помнят игру между сессиями. Выбор виден на карточке комнаты.",
                      on("Комнаты открываются по общей ссылке.", {"android", "web"})},
                     {"Список участников плавно прокручивается на больших серверах."},
                     {"Вставленные картинки сохраняют цвета."})},
    };
    const QJsonObject current{
        {"version", "0.3.3"},
        {"date", "2026-12-01T10:00:00Z"},
        {"en", notes("Clearer voice",
                     {"Noise suppression for the microphone. Turn it on in the voice settings.",
                      "Soundboard clips can be trimmed before upload."},
                     {"Faster start on large accounts.", on("Push notifications arrive sooner.", {"android"})},
                     {"The message list no longer jumps after an edit.",
                      on("The tab title shows unread counts again.", {"web"})})},
        {"ru", notes("Голос чище",
                     {"Шумоподавление для микрофона. Включается в настройках голоса.",
                      "Звуки для саундборда можно обрезать перед загрузкой."},
                     {"Быстрее запуск на больших аккаунтах.", on("Push-уведомления приходят быстрее.", {"android"})},
                     {"Список сообщений больше не прыгает после правки.",
                      on("Заголовок вкладки снова показывает непрочитанные.", {"web"})})},
    };
    // The empty braces become an empty array, so "better" is still present in the JSON as [] and
    // each language object keeps the same four keys.
    const QJsonObject older{
        {"version", "0.3.2"},
        {"date", "2026-11-12T09:30:00Z"},
        {"en", notes("Saved messages", {"Save any message for yourself."}, {}, {"Emoji in nicknames line up."})},
        {"ru", notes("Сохранённые сообщения", {"Любое сообщение можно сохранить себе."}, {},
                     {"Эмодзи в никах стоят ровно."})},
    };
    // The only entry is bound to android, so a reader that filters by another platform has nothing
    // left to list for this release.
    const QJsonObject phoneOnly{
        {"version", "0.3.1"},
        {"date", "2026-10-28T09:30:00Z"},
        {"en", notes("Phones", {on("A bottom bar for the servers.", {"android"})}, {}, {})},
        {"ru", notes("Телефоны", {on("Нижняя панель серверов.", {"android"})}, {}, {})},
    };
    // Newest first: the test expects 0.3.3 at index 1, right after 0.4.0.
    return QJsonDocument(QJsonObject{{"releases", QJsonArray{newest, current, older, phoneOnly}}}).toJson();
}

} // namespace

// May be called on a running server: the test does so with true and expects the next check to find
// the newer release.
void DevServer::serveReleases(bool newer)
{
    m_backend.on("GET", "/changes.json", FakeReply::json(200, changes()));
    // The literal has to stay above the client's own version to count as newer, and the test
    // expects it in the installer's path.
    const QString version = newer ? QStringLiteral("0.4.0") : QStringLiteral(TARVOLIN_VERSION);
    const QString installer = QStringLiteral("Tarvolin-Setup-%1.exe").arg(version);
    // "windows" carries a bare file name, which the client resolves under /download/, as in
    // /download/Tarvolin-Setup-0.4.0.exe.
    m_backend.on("GET", "/download/latest.json",
                 FakeReply::json(200, QJsonDocument(QJsonObject{{"version", version}, {"windows", installer}}).toJson()));
    // Not a signed installer: the client downloads it, refuses to start it and offers the site.
    m_backend.on("GET", "/download/" + installer.toLatin1(),
                 FakeReply::raw(200, QByteArray(4 << 20, 'x'), "application/octet-stream")
                     .bodyDelayed(std::chrono::milliseconds(600)));
}

} // namespace tarvolin
