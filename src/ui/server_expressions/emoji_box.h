// The emoji of a sound tile or a sticker's search: TileEmoji draws a server-emoji token as its
// picture and any other text as text; EmojiBox shows one and lets the user pick another.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

namespace tarvolin {

class Workspace;
struct Expressions;
struct PickedEmoji;

// Draws `text` into the square `box`: a "<:name:id>" or "<a:name:id>" token as that emoji of
// `expressions`, ":name:" in muted text when it is not among them, anything else as text.
void paintTileEmoji(QPainter *painter, const QRectF &box, const QString &text, const Expressions &expressions,
                    const QWidget *context);

// The text a pick stores: a built-in emoji's character, a server emoji's token when server
// emoji are allowed; `current` unchanged for a server emoji that is not.
QString pickedText(const PickedEmoji &picked, const QString &current, bool serverAllowed);

class TileEmoji : public QWidget
{
    Q_OBJECT

public:
    TileEmoji(Workspace &workspace, QString guildId, QString text, int size, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Workspace &m_ws;
    const QString m_guildId;
    const QString m_text;
    const int m_size;
};

class EmojiBox : public QWidget
{
    Q_OBJECT

public:
    EmojiBox(Workspace &workspace, QString guildId, QString text, bool serverAllowed,
             std::function<void(const QString &text)> onPick, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    // Stores the picked emoji as a pick in the picker would.
    void pick(const PickedEmoji &picked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openPicker();

    Workspace &m_ws;
    const QString m_guildId;
    QString m_text;
    const bool m_serverAllowed;
    std::function<void(const QString &text)> m_onPick;
};

} // namespace tarvolin
