// MessageListView: the loaded history of one channel, newest at the bottom, as one painted and
// virtualised view over the store's messages. Rows follow the store's row signals; each row is
// laid out only when it comes near the viewport, and its height is kept, so opening and
// scrolling cost the rows shown and not the length of the history. It pages back as the user
// nears the oldest end, jumps to a message with a short highlight, lets the pointer select text
// across rows, and hands every action on a message to the pane through signals. Where rows stand
// is MessageListLayout's, the laid-out tiles MessageTileCache's, selecting MessageListSelection's
// and the pointer MessageListPointer's; the view owns them, wires them and paints.
#pragma once

#include "api/models/message.h"
#include "api/task_scope.h"
#include "ui/cards/game_card_loads.h"
#include "ui/chat/list_selection.h"
#include "ui/chat/list_top.h"
#include "ui/chat/message_list_layout.h"
#include "ui/chat/message_rows.h"
#include "ui/chat/message_tile.h"
#include "ui/chat/message_tile_cache.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace tarvolin {

class HoverToolbar;
class MessageListPointer;
class MessageListSelection;
class ReactionTip;
class VoiceEngine;
class Workspace;
struct MentionScope;

class MessageListView : public QAbstractScrollArea, private MessageRows
{
    Q_OBJECT

public:
    // How a jump ended.
    enum class Jump { Shown, Missing, Left, Failed };
    struct JumpResult {
        Jump outcome = Jump::Missing;
        QString error;   // the sentence of a failed page
    };

    MessageListView(Workspace &store, QString channelId, QWidget *parent = nullptr);
    ~MessageListView() override;

    const QString &channelId() const { return m_channelId; }
    // The channel's read mark when the user arrived; none when it had nothing unread.
    void setReadAtArrival(std::optional<QString> readAtArrival);
    void setStartBlock(StartBlock block);
    void setScope(const MentionScope *scope);
    void setDense(bool dense);
    // The preferences changed: lays every row out again, compact or not.
    void setLook(bool dense);
    void setCanWrite(bool canWrite);
    // The engine that joins calls; without one a call record offers no "Join call".
    void setVoice(VoiceEngine *voice);
    // The cards of invite links in message text, and when they change; none shows no cards.
    using InviteFaces = std::function<std::optional<InviteFace>(const QString &code)>;
    void setInviteFaces(InviteFaces faces);
    void inviteFacesChanged();
    // The channel's play invite: above every message, or after the one it follows.
    void setInvite(std::optional<InviteCard::Facts> invite);
    // The play invite's "Report" shows only while there is a report dialog to open.
    void setOffersReport(bool offers) { m_offersReport = offers; }
    // Authors' names and pictures lead to the profile card only while there is one to open.
    void setOffersProfile(bool offers) { m_offersProfile = offers; }
    // Whether a game card leads to the game's page (gameAsked).
    void setOffersGame(bool offers) { m_offersGame = offers; }
    // The tip of the reaction chip under the pointer; null while there is none.
    ReactionTip *reactionTip() const;

    // Brings the message into view, loading older pages as needed, and highlights it.
    [[nodiscard]] QCoro::Task<JumpResult> jumpTo(QString messageId);

    // Scrolling, in pixels: positive moves towards the newest end.
    void scrollByPixels(int dy);
    void scrollToNewest();
    void scrollToOldest();
    // Whether the newest end is in view (new messages keep it there).
    bool isAtNewest() const { return m_layout.isStuck(); }
    // Pixels between the top of the viewport and the oldest end of the content.
    int distanceFromOldest() const;

    // The laid-out rows in view, oldest first, and where a message's row stands in the viewport.
    QStringList shownIds() const;
    std::optional<QRect> rowRect(const QString &messageId) const;
    // The message and the part of its tile under `point` of the viewport.
    std::optional<std::pair<QString, TileTarget>> targetAt(QPoint point) const;
    // The part of the top item under `point` of the viewport, and what that item shows.
    std::optional<ListTop::Part> topPartAt(QPoint point) const override;
    const StartBlock &startBlock() const { return m_top.block(); }
    // The play invite standing above every message, if any.
    const InviteCard *topInvite() const { return m_top.invite(); }
    std::optional<QString> highlighted() const { return m_highlight; }
    // The "New" line has been laid out once; the pane's bar goes for good.
    bool markerSeen() const { return m_markerSeen; }
    bool isLoadingOlder() const { return m_loadingOlder; }
    // The message tile under the pointer (or with the keyboard's focus), and the toolbar over it.
    std::optional<QString> activeId() const;
    // The message whose tile has the keyboard's focus: the arrows move it while the list has focus.
    std::optional<QString> focusedId() const;
    HoverToolbar *toolbar() const { return m_toolbar; }
    // The number of rows whose tiles are kept laid out.
    qsizetype tilesKept() const;
    // A menu opened from a row is open (the row stays active) or closed.
    void setMenuHeld(bool held);

    // The plain text selected across the rows; none when nothing is.
    std::optional<QString> selectedText() const;
    // Lets go of the selection; asks nothing of the store.
    void clearSelection();
    // Where a place of a shown message's text stands in the viewport.
    std::optional<QPoint> textPointOf(const QString &messageId, TileSpot spot) const;

    // Who else paints the background under the rows, covering the whole box; none paints the
    // base colour.
    void setBackdrop(std::function<void(QPainter &, const QRect &)> paint);

Q_SIGNALS:
    void markerSeenChanged();
    // The message's context menu at the pointer; `link` is the address under it, if any.
    void menuAsked(const Message &message, QPoint position, std::optional<QString> link);
    // An author's name or avatar was clicked; `anchor` is its box in global coordinates.
    void authorAsked(const Message &message, QRect anchor);
    void authorMenuAsked(const Message &message, QPoint position);
    void quoteAsked(const QString &messageId);
    void retryAsked(const Message &message);
    void reactAsked(const Message &message, const QString &emoji);
    void reactionsAsked(const Message &message, const QString &emoji);
    void pictureOpened(const QList<Attachment> &pictures, int index);
    void replyAsked(const Message &message);
    void editAsked(const Message &message);
    void forwardAsked(const Message &message);
    void pickReactionAsked(const Message &message, QWidget *anchor);
    void moreAsked(const Message &message, QPoint position);
    // An invite link's card was pressed: the invite is to be followed.
    void inviteAsked(const QString &code);
    // The profile card of a person, and a report about one, asked from a play invite.
    void personAsked(const QString &accountId);
    void reportAsked(const QString &accountId);
    // A game card was pressed: the page of the catalog game is to be opened.
    void gameAsked(const QString &gameId);
    // The message's action sheet, after a long press on it.
    void sheetAsked(const Message &message);
    void selectionChanged(const std::optional<QString> &text);
    void copyAsked();   // Ctrl+C over a selection

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    const MessageList &messages() const;
    TileLook look() const;
    // What the list knows of the row around its message; `message` is the row's, built once.
    TileFacts factsOf(qsizetype row, const Message &message) const;
    std::unique_ptr<MessageTile> tileOf(qsizetype row, Message message) const;
    int measure(qsizetype item);
    int topHeight() const;
    // Brings the item's bottom to `bottomFromTop` of the viewport: a short glide when it is near
    // and motion is allowed, else at once.
    [[nodiscard]] QCoro::Task<> scrollInto(qsizetype item, int bottomFromTop);
    qsizetype rowCount() const { return m_layout.count() - 1; }
    // The items in view, placed anew when something changed.
    const std::vector<MessageListLayout::Placed> &place() const;
    void settle();
    void dropTile(qsizetype row);
    void dropTiles();
    void dropCallTiles();
    // Loads the game cards of the message's links in the interface's catalog locale.
    void askGames(const Message &message);
    void onGameCardChanged(const QString &gameId);
    void trimTiles();
    void syncScrollBar();
    void maybeLoadOlder();
    void placeAt(qsizetype item, int bottomFromTop);
    bool leadsSomewhere(const TileTarget &target) const override;
    void paintTop(QPainter &p, int y) const;
    void activateTop(const ListTop::Part &part);
    void activateInvite(InviteCard::Action action);
    // The overflow menu of the invite card: block or report the other person.
    void inviteMenu(QPoint global);
    std::optional<std::pair<qsizetype, int>> rowAt(QPoint point) const override;
    void activate(const TileTarget &target, const Message &message, QPoint global);
    // The id of the message whose row has the key.
    std::optional<QString> idOfKey(const std::optional<QString> &key) const;
    void revealSpoiler(const Message &message, TextPart part, int number);
    // Moves the keyboard's focus by `step` rows and brings that row into view.
    void moveFocus(int step);

    // The rows as the controllers see them.
    const std::vector<MessageListLayout::Placed> &placedItems() const override { return place(); }
    int itemHeight(qsizetype item) const override { return m_layout.heightOf(item); }
    HeldMessage messageAt(qsizetype row) const override { return messages()[row]; }
    const MessageTile *tileAt(qsizetype row) const override { return m_tiles.tile(row); }
    std::unique_ptr<MessageTile> passingTile(qsizetype row) const override;
    qsizetype rowOfKey(const QString &key) const override;
    void scrollRows(int dy) override { scrollByPixels(dy); }
    std::optional<QString> focusedKey() const override;

    void onInserted(const QString &channelId, qsizetype first, qsizetype count);
    void onChanged(const QString &channelId, qsizetype row);
    void onRemoved(const QString &channelId, qsizetype row);
    void onReset(const QString &channelId);

    Workspace &m_store;
    const QString m_channelId;
    MessageListLayout m_layout;
    MessageTileCache m_tiles;
    std::optional<QString> m_readAtArrival;
    ListTop m_top;
    const MentionScope *m_scope = nullptr;
    bool m_dense = false;
    QPointer<VoiceEngine> m_voice;
    std::optional<InviteCard::Facts> m_invite;
    InviteFaces m_inviteFaces;
    std::function<void(QPainter &, const QRect &)> m_backdrop;

    bool m_syncingBar = false;
    int m_width = -1;

    bool m_loadingOlder = false;
    bool m_markerSeen = false;
    std::optional<QString> m_highlight;
    quint64 m_jumps = 0;

    std::optional<QString> m_focusKey;
    bool m_offersReport = false;
    bool m_offersProfile = false;
    bool m_offersGame = false;

    HoverToolbar *m_toolbar;
    MessageListSelection *m_selection;
    MessageListPointer *m_pointer;
    GameCardLoads *m_gameCards;
    TaskScope m_tasks;
};

} // namespace tarvolin
