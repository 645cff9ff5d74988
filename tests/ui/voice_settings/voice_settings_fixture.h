// The voice and keys pages inside a settings page with pending edits, over the voice engine on
// the fake backend and a fake room, shown in an active window.
#pragma once

#include "voice/voice_fixture.h"

#include "state/keys/voice_keys_hook.h"
#include "ui/settings/draft_page.h"
#include "ui/settings/drafts.h"

#include "support/wait_until.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <exception>
#include <functional>

namespace tarvolin {

class SettingsPageFixture : public VoiceFixture
{
protected:
    SettingsPageFixture()
    {
        window.resize(640, 900);
        auto *fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    ~SettingsPageFixture() override
    {
        // The page goes before the engine it shows.
        delete page;
        VoiceKeysHook::capturing = false;
    }

    // Makes the page content with `make` inside a page with pending edits.
    template<typename T>
    T &build(std::function<T *(QWidget *parent)> make)
    {
        page = new DraftPage([make](QWidget *parent) -> QWidget * { return make(parent); },
                             [](std::exception_ptr) { return QStringLiteral("failed"); }, &window);
        window.layout()->addWidget(page);
        page->show();
        return *static_cast<T *>(page->content());
    }

    // One key press with `held` as the keyboard's state, without pressing the modifiers first as
    // QTest does, then its release.
    static void press(QWidget *widget, int key, Qt::KeyboardModifiers held = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, key, held);
        QApplication::sendEvent(widget, &down);
        QKeyEvent up(QEvent::KeyRelease, key, held);
        QApplication::sendEvent(widget, &up);
    }

    Drafts &drafts() { return page->drafts(); }
    // Saves the pending edits and waits for the save to end.
    void save() { runTask(page->save()); }

    QWidget window;
    QPointer<DraftPage> page;
};

} // namespace tarvolin
