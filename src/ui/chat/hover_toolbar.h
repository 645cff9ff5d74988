// HoverToolbar: the small card over the top right of the message under the pointer: four quick
// reactions, "Add a reaction", Reply, Forward, Edit and "More". The list keeps one and moves it
// to the active message; the actions go out as signals for the pane to carry out.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace tarvolin {

class HoverToolbar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kQuickCount = 4;

    explicit HoverToolbar(QWidget *parent = nullptr);

    // The recent keys in their order, then the default reactions not among them; the first four.
    static QStringList quickReactions(const QStringList &recent);
    // "React with :party:" for a server emoji key "party:123", else "React with " and the key.
    static QString reactionTooltip(const QString &key);

    // A server emoji's picture address by its id, where the conversation can draw it.
    using EmojiPictures = std::function<std::optional<QString>(const QString &emojiId)>;

    // Sets the buttons for one message; a recent server emoji without a picture here is left out.
    void show(QStringList recent, bool canReply, bool canForward, bool canEdit);
    void setEmojiPictures(EmojiPictures pictures);
    // "Add a reaction" shows only while there is a reaction picker to open.
    void setOffersPicker(bool offers);
    QStringList quickShown() const { return m_quick; }
    bool isShown(const QString &action) const;

Q_SIGNALS:
    void reacted(const QString &emoji);
    void pickAsked(QWidget *anchor);
    void replyAsked();
    void forwardAsked();
    void editAsked();
    // "More": the message's menu below the button, in global coordinates.
    void moreAsked(QPoint position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    // The picture of a server emoji's key; empty for other keys and where none can be drawn.
    QString pictureOf(const QString &key) const;

    QHBoxLayout *m_row;
    QStringList m_quick;
    QStringList m_recent;
    bool m_canReply = false;
    bool m_canForward = false;
    bool m_canEdit = false;
    bool m_offersPicker = false;
    EmojiPictures m_pictures;
};

} // namespace tarvolin
