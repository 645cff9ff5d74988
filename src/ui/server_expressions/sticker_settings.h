// StickerSettings: the server settings page of the server's stickers: a grid of tiles with a
// dashed add tile, and the sticker dialog that adds one (picture, square, title, search emoji)
// or changes and deletes one.
#pragma once

#include "api/models/expressions.h"
#include "api/task_scope.h"
#include "ui/common/fitted.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLineEdit;
class QPushButton;

namespace tarvolin {

class EmojiBox;
class ExpressionPage;
class StickerTileGrid;
struct StickerGrid;
class Workspace;

class StickerSettings : public QWidget
{
    Q_OBJECT

public:
    StickerSettings(Workspace &workspace, QString guildId, QWidget *parent = nullptr);

    ExpressionPage *page() const { return m_page; }
    // Opens the dialog for the sticker, as its tile's edit button does.
    void edit(const ServerSticker &sticker);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    // The columns and tile width that the page's width gives.
    StickerGrid grid() const;
    QString shape(int columns) const;
    QCoro::Task<> add();

    Workspace &m_ws;
    const QString m_guildId;
    ExpressionPage *m_page;
    QPointer<StickerTileGrid> m_tiles;
    TaskScope m_tasks;
};

class StickerDialog : public QDialog
{
    Q_OBJECT

public:
    // Adds a sticker of `fitted`, or with `editing` changes that one.
    StickerDialog(Workspace &workspace, QString guildId, QString fileName, std::optional<Fitted> fitted,
                  std::optional<ServerSticker> editing, QWidget *parent = nullptr);

    QLineEdit *titleField() const { return m_title; }
    EmojiBox *emojiBox() const { return m_emoji; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *deleteButton() const { return m_delete; }

private:
    void refresh();
    QCoro::Task<> save();
    QCoro::Task<> run(QCoro::Task<> action);
    QCoro::Task<> remove();

    Workspace &m_ws;
    const QString m_guildId;
    const std::optional<Fitted> m_fitted;
    const std::optional<ServerSticker> m_editing;
    QLineEdit *m_title;
    EmojiBox *m_emoji;
    class ThemedLabel *m_emojiHint;
    QPushButton *m_save;
    QPushButton *m_delete = nullptr;
    bool m_busy = false;
};

} // namespace tarvolin
