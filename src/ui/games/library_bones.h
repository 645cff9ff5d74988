// The library's loading placeholders: two rows of poster, title and meta bones laid out like its
// grid, shown through a Skeleton (only once loading takes a moment), and the thin running bar of
// an import.
#pragma once

#include <QWidget>

namespace tarvolin {

class LibraryBones : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRows = 2;

    // `delayed`: inside a Skeleton that waits a moment before it shows.
    LibraryBones(bool compact, int lines, bool delayed, QWidget *parent = nullptr);
};

// A 4 px bar with a stretch running along it, for a wait of unknown length.
class LibraryProgress : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryProgress(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_phase = 0;
};

} // namespace tarvolin
