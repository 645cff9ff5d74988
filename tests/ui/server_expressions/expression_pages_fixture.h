// The expression pages of server 10 in its settings, for a viewer who manages expressions, over
// the fake backend; the server's expressions as each test sets them.
#pragma once

#include "ui/server_settings/server_settings_fixture.h"

#include "support/async.h"
#include "support/no_way_out.h"
#include "ui/common/empty_state.h"
#include "ui/common/snack_bars.h"
#include "ui/shown_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>

namespace tarvolin {

inline QByteArray emojiJson(const QByteArray &id, const QByteArray &name, const QByteArray &author = "Mia")
{
    return R"({"id":")" + id + R"(","name":")" + name + R"(","url":"https://cdn.example/)" + id
           + R"(.png","author_name":")" + author + R"(","created_at":"2026-03-05T10:00:00Z"})";
}

inline QByteArray emojisJson(const QList<QByteArray> &emojis)
{
    QByteArray list;
    for (const QByteArray &emoji : emojis)
        list += (list.isEmpty() ? "" : ",") + emoji;
    return R"({"emojis":[)" + list + "]}";
}

class ExpressionPagesFixture : public ServerSettingsFixture
{
protected:
    // The expressions' pictures are on an outside host.
    NoWayOutWhileAlive m_noWayOut;

    static constexpr QByteArrayView kUploadPath = "/bucket/u1";

    // READY with server 10, whose expressions answer `expressions`.
    void startWith(const QByteArray &expressions)
    {
        start(settingsGuildJson(R"(["manageExpressions"])"));
        backend.on("GET", "/api/v1/guilds/10/expressions", FakeReply::json(200, expressions));
        // A load that READY started may still run: this one then follows it.
        runTask(store->servers().loadExpressions("10", true));
        const Expressions expected = Expressions::fromJson(JsonValue::parse(expressions));
        waitUntil([&] {
            const Expressions *held = store->servers().expressions().find("10");
            return held && held->emojis.size() == expected.emojis.size() && held->sounds.size() == expected.sounds.size()
                   && held->stickers.size() == expected.stickers.size();
        });
    }

    void scriptUpload()
    {
        const QByteArray address = backend.baseUrl().toString().toUtf8() + kUploadPath.toByteArray();
        backend.on("POST", "/api/v1/uploads/image",
                   FakeReply::json(200, R"({"upload_url":")" + address + R"(","upload_id":"u1"})"));
        backend.on("PUT", kUploadPath.toByteArray(), FakeReply::raw(200));
    }

    template<typename Page>
    Page *openAt(const QString &title)
    {
        open();
        go(title);
        return content<Page>();
    }

    // The button of `root` whose tooltip or text is `label`.
    static QAbstractButton *button(QWidget *root, const QString &label)
    {
        for (QAbstractButton *found : root->findChildren<QAbstractButton *>()) {
            if ((found->toolTip() == label || found->text() == label) && found->isVisibleTo(root))
                return found;
        }
        return nullptr;
    }

    // The toast shown over any window, or nothing.
    static QString toastText()
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (const auto *bars = qobject_cast<SnackBars *>(widget); bars && !bars->shownText().isEmpty())
                return bars->shownText();
        }
        return {};
    }

    // The request bodies sent with `method` to `path`.
    QList<QByteArray> bodies(const QByteArray &method, const QByteArray &path) const
    {
        QList<QByteArray> found;
        for (const FakeRequest &request : sent(method, path))
            found.append(request.body);
        return found;
    }
};

} // namespace tarvolin
