// A store on the fake backend for the sidebar and member list tests: a voice engine whose room,
// speakers, microphone and screen the test sets, a fallback that answers the loads a navigation
// starts, and helpers to read the painted rows and answer dialogs.
#pragma once

#include "state/workspace_fixture.h"

#include "state/store/voice_engine.h"
#include "ui/offered_actions.h"
#include "ui/menus/message_action.h"
#include "ui/sidebars/sidebar_list.h"

#include <QDialog>
#include <QPushButton>

namespace tarvolin {

class TestVoice : public VoiceEngine
{
public:
    QCoro::Task<> join(QString channelId) override
    {
        joins.append(channelId);
        co_return;
    }
    void leave() override {}
    std::optional<QStringList> remoteAccountsIn(const QString &) const override { return std::nullopt; }
    void active() override {}
    VoicePhase phase() const override { return room ? VoicePhase::Connected : VoicePhase::Idle; }
    std::optional<QString> channelId() const override { return room; }
    void dispose() override {}
    QSet<QString> speaking() const override { return speakers; }
    bool microphoneOn() const override { return microphone; }
    bool sharingScreen() const override { return sharing; }

    std::optional<QString> room;
    QSet<QString> speakers;
    bool microphone = true;
    bool sharing = false;
    QStringList joins;
};

class SidebarFixture : public WorkspaceFixture
{
protected:
    SidebarFixture()
    {
        // Histories, read marks, member lists and expressions that a test does not script.
        backend.setFallback([](const FakeRequest &request) -> std::optional<FakeReply> {
            if (request.path.endsWith("/expressions"))
                return FakeReply::json(200, "{}");
            if (request.method == "GET")
                return FakeReply::json(200, "[]");
            return FakeReply::raw(204);
        });
    }

    // READY with one server and the given further members.
    void ready(const QByteArray &guild, const QByteArray &rest = {})
    {
        dispatch("READY", readyJson({guild}, rest));
    }

    // The rows as "kind:id" joined by spaces: g gap, l label, c category, t text, v voice,
    // p person, h game header, e session, f footer, s place, d conversation, n note.
    static QString shapeOf(const QList<SidebarRow> &rows)
    {
        QStringList parts;
        for (const SidebarRow &row : rows) {
            static const char kinds[] = "glctvphefsdn";
            const QChar kind = QLatin1Char(kinds[int(row.kind)]);
            parts << (row.id.isEmpty() ? QString(kind) : QString(kind) + u':' + row.id);
        }
        return parts.join(u' ');
    }

    static QDialog *openDialog(QWidget *window)
    {
        QDialog *found = nullptr;
        waitUntil([&] {
            for (QDialog *dialog : window->findChildren<QDialog *>()) {
                if (dialog->isVisible())
                    found = dialog;
            }
            return found != nullptr;
        });
        return found;
    }

    static QPushButton *buttonLabelled(QWidget *parent, const QString &label)
    {
        for (QPushButton *button : parent->findChildren<QPushButton *>()) {
            if (button->text() == label)
                return button;
        }
        return nullptr;
    }

    TestVoice voice;
    mutable OfferedActions actions;
};

} // namespace tarvolin
