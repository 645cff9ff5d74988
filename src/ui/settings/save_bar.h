// SaveBar: the bar at the bottom of a page with pending changes or a failed save: what is the
// matter, "Reset" and "Save" (or "Try again"). While shown it holds the guard of its dialog, and
// when the guard refuses to be left it warns for 3 seconds, shaking unless motion is reduced.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class QVariantAnimation;

namespace tarvolin {

class UnsavedGuard;

class SaveBar : public QWidget
{
    Q_OBJECT

public:
    SaveBar(std::function<void()> onReset, std::function<void()> onSave, QWidget *parent = nullptr);
    ~SaveBar() override;

    void setBusy(bool busy);
    // None: no failed save.
    void setError(const std::optional<QString> &error);
    bool isWarning() const { return m_warning; }
    // The sideways offset of the shake at `progress` (0 to 1).
    static qreal shakeOffset(qreal progress);
    // "Could not save: " and the sentence with its first letter lower-cased.
    static QString message(bool warning, const std::optional<QString> &error);
    // Where a bar of `height` goes over `area`: bottom-left, 16 from the edges, at most 704 wide.
    static QRect placeIn(const QRect &area, int height);

    // Puts the bar at `base`, from which the shake moves it sideways.
    void place(const QRect &base);
    // Lays out a page of `area` with this bar: `body` (if any) above the `room` the bar keeps
    // while it shows, the bar over the bottom of it.
    void arrangeOver(QWidget *body, const QRect &area, int room);

    // Shown (not hidden itself) it holds its guard, whether or not its window is on screen yet.
    void setVisible(bool visible) override;

    QString text() const;
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *saveButton() const { return m_save; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void warn();
    void refresh();
    void holdGuard();
    void release();

    QRect m_base;
    QLabel *m_text;
    QPushButton *m_reset;
    QPushButton *m_save;
    std::optional<QString> m_error;
    bool m_warning = false;
    QTimer *m_warningTimer;
    QVariantAnimation *m_shake = nullptr;
    QPointer<UnsavedGuard> m_guard;
    QMetaObject::Connection m_warnings;
};

} // namespace tarvolin
