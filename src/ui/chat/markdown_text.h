// MarkdownText: one message text drawn in the chat's markup, with links, pills for people, roles
// and channels, server emoji, times and spoilers that reveal one by one. Names and taps go
// through the MentionScope provided above it; without one, references show as "@…" or "#…".
// Emoji pictures come from the application's picture cache.
#pragma once

#include "api/task_scope.h"
#include "ui/chat/markdown_layout.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

namespace tarvolin {

class MentionScopeProvider;

// The address of the link under the pointer in any message text, or none; the chat pane reads
// it when it opens the menu of a message.
std::optional<QString> hoveredLink();

class MarkdownText : public QWidget
{
    Q_OBJECT

public:
    // `trailing` follows the text in small muted print (" (edited)"); empty for none.
    explicit MarkdownText(QString text = {}, QString trailing = {}, QWidget *parent = nullptr);
    ~MarkdownText() override;

    QString text() const { return m_text; }
    // A different text forgets the spoilers revealed in the old one.
    void setText(const QString &text, const QString &trailing = {});

    // Spoilers shown, by their number in the text.
    const QSet<int> &revealed() const { return m_revealed; }
    // The layout as drawn now, for tests and for whoever paints the same text elsewhere.
    const MarkdownLayout &layout() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A plain or masked link was opened in the browser.
    void linkOpened(const QString &address);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void rebuild();
    void activate(const MarkdownTarget &target);
    void open(const QString &address);
    void leave(const QString &address);
    void setHovered(const std::optional<MarkdownTarget> &target);
    void findScope();

    QString m_text;
    QString m_trailing;
    QSet<int> m_revealed;
    QPointer<MentionScopeProvider> m_provider;
    std::unique_ptr<MarkdownLayout> m_layout;   // made by rebuild, never null after it
    std::optional<MarkdownTarget> m_pressed;
    std::optional<QString> m_hoveredAddress;
    TaskScope m_tasks;
};

} // namespace tarvolin
