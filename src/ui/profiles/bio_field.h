// BioField: the "About me" field of the profile editor's preview: several lines, at most 190
// grapheme clusters, a dashed outline at rest and a solid one in focus, and the number left once
// 30 or fewer remain.
#pragma once

#include <QWidget>

#include <functional>

class QPlainTextEdit;

namespace tarvolin {

class ThemedLabel;

class BioField : public QWidget
{
    Q_OBJECT

public:
    BioField(const QString &hint, std::function<void(const QString &)> onChange, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_edit; }
    // Sets the text without reporting it as an edit.
    void setText(const QString &text);
    QString text() const;
    // The counter as shown; empty while hidden.
    QString counterText() const;
    bool counterWarns() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshCounter();

    QPlainTextEdit *m_edit;
    ThemedLabel *m_counter;
    bool m_setting = false;
};

} // namespace tarvolin
