#pragma once

#include <QWidget>

// A pale wash laid over a form whose values are no longer live (the link is lost): everything
// under it turns grey. It lets the mouse through and covers its parent whole.
class CStaleVeil : public QWidget
{
    Q_OBJECT
public:
    explicit CStaleVeil(QWidget* parent);

    // Covers the parent and stays above the children it gets later.
    void Cover();

protected:
    void paintEvent(QPaintEvent* event) override;
};
