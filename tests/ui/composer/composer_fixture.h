// A composer in channel 101 of the standard READY on the fake backend, shown off screen, with a
// clock the test sets.
#pragma once

#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/workspace_fixture.h"

#include "ui/composer/composer.h"
#include "ui/composer/composer_field.h"

#include "support/wait_until.h"

#include <QTest>

namespace tarvolin {

// The helpers dereference the composer, so they work only between SetUp and TearDown.
class ComposerFixture : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        api.setToken(QStringLiteral("secret"));
        ready(readyData());
        // Reads the current channel from the store, so ready has to run first. The lambda looks at
        // now on each call, which lets a test move time by assigning to it.
        composer = std::make_unique<Composer>(*store, store->place().channelId(), nullptr,
                                              [this] { return now; });
        composer->resize(720, 200);
        composer->show();
    }

    // Destroys the composer while the store it was given still exists.
    void TearDown() override { composer.reset(); }

    // Override to start from another READY; SetUp calls it, so the override is in effect by then.
    virtual QByteArray readyData() const { return readyJson(); }

    ComposerModel &model() { return composer->model(); }
    ComposerField &field() { return *composer->field(); }
    QString text() { return field().toPlainText(); }

    // Types into the field as a user does.
    void type(const QString &typed)
    {
        field().setFocus();
        QTest::keyClicks(&field(), typed);
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&field(), Qt::Key(key), modifiers);
    }

    // A message of channel 101 arrives on the gateway.
    Message arrive(const QByteArray &id, const QByteArray &author, const QByteArray &rest = {})
    {
        // The new message is read back at once, without waiting, as the last one in the channel.
        dispatch("MESSAGE_CREATE", messageJson(id, "101", author, rest));
        return store->messages().messagesIn("101").last();
    }

    QList<FakeRequest> posts(const QByteArray &channel = "101") const
    {
        return backend.requestsTo("POST", "/api/v1/channels/" + channel + "/messages");
    }
    // Satisfied by count or more; compare the size of posts() to rule out extras.
    bool waitForPosts(int count, const QByteArray &channel = "101") const
    {
        return waitUntil([&] { return posts(channel).size() >= count; });
    }
    int typingFrames()
    {
        int count = 0;
        for (const ClientFrame &frame : backend.gateway().frames())
            count += frame.json["op"].textOr(QString()) == u"typing";
        // The comparison adds 1 or 0, and a frame without a text op counts as 0.
        return count;
    }

    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
    std::unique_ptr<Composer> composer;
};

} // namespace tarvolin
