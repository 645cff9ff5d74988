// The parts the expression pages share: the page with its head and count, the table row with
// its divider and loading stand-in, the author line, the inline name editor and the row's icon
// buttons.
#pragma once

#include <QDateTime>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QDialog;
class QPushButton;

namespace tarvolin {

class SettingsBody;
class Workspace;

// Runs `refresh` whenever the emoji, stickers or sounds of server `guildId` change, while
// `receiver` lives; changes of other servers pass it by.
void followExpressions(Workspace &workspace, const QString &guildId, QObject *receiver, std::function<void()> refresh);

// The head of a page: title and description, the add button beside them (wrapping under them
// when narrow), and the count against the limit with a thin bar.
class ExpressionHead : public QWidget
{
    Q_OBJECT

public:
    ExpressionHead(const QString &title, const QString &description, const QString &addLabel,
                   std::function<void()> onAdd, QWidget *parent = nullptr);

    // The button is enabled only while `count` is under `limit`.
    void setCount(int count, int limit);
    QPushButton *addButton() const { return m_add; }
    QString countText() const;

private:
    QPushButton *m_add;
    QLabel *m_count;
    class CountBar *m_bar;
};

// A page: the head, then four loading rows, the empty state or the rows, at most 820 wide.
class ExpressionPage : public QWidget
{
    Q_OBJECT

public:
    explicit ExpressionPage(ExpressionHead *head, QWidget *parent = nullptr);
    // A page under `head` that fills the whole of `owner`.
    static ExpressionPage *filling(QWidget *owner, ExpressionHead *head);

    ExpressionHead *head() const { return m_head; }
    // Puts `count` of `limit` in the head and, unless the page already shows `shape`, shows the
    // loading rows (an empty shape: nothing loaded yet) or runs `build`. True when it did either.
    // The shape holds what the rows show, so a reload for another kind of expression keeps them.
    bool follow(const QString &shape, int count, int limit, const std::function<void()> &build);
    void showLoading();
    // Takes the widgets over; `empty` when there are no rows.
    void showRows(const QList<QWidget *> &rows, QWidget *empty);
    QWidget *rows() const { return m_rows; }

private:
    void replaceRows(QWidget *rows);

    SettingsBody *m_body;
    ExpressionHead *m_head;
    QWidget *m_rows = nullptr;
    std::optional<QString> m_shape;   // none until the first follow
};

// One table row, at least 52 high, with a 1-pixel divider along its bottom; cells 12 apart.
class TableRow : public QWidget
{
    Q_OBJECT

public:
    explicit TableRow(QWidget *parent = nullptr);

    // No width: the cell takes the free space; 0: its own width; else that width.
    void addCell(QWidget *cell, std::optional<int> width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_line;
};

// A row of loading bars in place of a real row.
QWidget *boneRow(QWidget *parent = nullptr);

// The uploader's avatar and name with the day it was added ("Mia · 5 Mar"), or the day alone.
QWidget *byLine(const QString &author, const QDateTime &time, QWidget *parent);

// A 32 × 32 button with a 16-pixel icon and a tooltip.
QWidget *rowAction(const QString &icon, const QString &tooltip, std::function<void()> action, QWidget *parent);

// The icon buttons at a row's end: "Save" while its name is edited, else rename and delete;
// `shown` is how the tooltips name it.
struct RowCalls
{
    std::function<void()> save;
    std::function<void()> rename;
    std::function<void()> remove;
};
QWidget *rowActions(bool editing, const QString &shown, RowCalls calls, QWidget *parent);

// Runs a dialog's write with `setBusy` on meanwhile; closes the dialog when it succeeded and makes
// it usable again when not (attempt() showed why). Nothing happens once the dialog is gone.
QCoro::Task<> runInDialog(QDialog *dialog, QCoro::Task<> action, std::function<void(bool busy)> setBusy);

// The one-line name editor of a row: Enter submits, Escape cancels and is consumed.
class RenameBox : public QLineEdit
{
    Q_OBJECT

public:
    RenameBox(const QString &text, const QString &prefix, QWidget *parent = nullptr);

Q_SIGNALS:
    void submitted();
    void cancelled();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_prefix;
};

} // namespace tarvolin
