// ExpressionPicker: the floating panel with the Emoji, GIF and Stickers tabs that the composer and
// the reaction paths open: a search for the shown tab, the emoji sections with the account's
// recent ones, the server's stickers, the GIF tab, and a foot row. showExpressionPicker places it
// beside the control that asked, over a barrier that closes it.
#pragma once

#include "api/models/expressions.h"
#include "state/store/gifs.h"
#include "ui/text/emoji_forms.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <optional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tarvolin {

class Workspace;
struct GuildView;

// What the caller does with a pick; every call but onEmoji is optional, and its tab or button
// shows only when it is given.
struct PickerCalls
{
    std::function<void(const PickedEmoji &emoji)> onEmoji;
    std::function<void(const ServerSticker &sticker)> onSticker;
    std::function<void(const Gif &gif, const QString &query)> onGif;
    std::function<void()> onAddSticker;
};

class ExpressionPicker : public QFrame
{
    Q_OBJECT

public:
    enum class Tab { Emoji, Gif, Sticker };

    // What the panel hands on; `keepOpen` is true when Shift was held at the click.
    struct Handlers
    {
        std::function<void(const PickedEmoji &emoji, bool keepOpen)> onEmoji;
        std::function<void(const ServerSticker &sticker, bool keepOpen)> onSticker;
        std::function<void(const Gif &gif, const QString &query, bool keepOpen)> onGif;
        std::function<void()> onAddSticker;
    };

    ExpressionPicker(Workspace &store, Handlers handlers, QWidget *parent = nullptr);

    // The tabs that exist now, in order, and the one shown.
    QList<Tab> tabs() const;
    Tab shownTab() const;
    void chooseTab(Tab tab);
    QLineEdit *search() const { return m_search; }
    const std::optional<PickedEmoji> &peeked() const { return m_peeked; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Down in the search moves into the emoji grid.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    QWidget *emojiBody();
    QWidget *stickerBody();
    QWidget *gifBody();
    QWidget *foot();
    QWidget *peekRow();
    QWidget *nothingFound();
    QScrollArea *scrolling(QWidget *content);
    void refreshTabs();
    const GuildView *server() const;
    void pickEmoji(const PickedEmoji &emoji, bool keepOpen);

    QPointer<Workspace> m_store;
    Handlers m_handlers;
    Tab m_tab = Tab::Emoji;
    std::optional<PickedEmoji> m_peeked;
    QVBoxLayout *m_column = nullptr;
    QVBoxLayout *m_head = nullptr;
    QWidget *m_tabs = nullptr;
    QList<Tab> m_tabsShown;
    QLineEdit *m_search = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_grid;   // the emoji tab's grid, while shown
    QPointer<QWidget> m_foot;
};

// Opens the panel in the window of `context`, placed by its rectangle; the panel closes after a
// pick without Shift, on "Add sticker", on a click outside it or on Escape. Returns the barrier
// that holds the panel (it goes when the panel closes).
QWidget *showExpressionPicker(QWidget *context, Workspace &store, PickerCalls calls);

} // namespace tarvolin
