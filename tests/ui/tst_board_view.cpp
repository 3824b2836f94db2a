// A board's frame at a fractional scale (this test runs at 1.5) and while it has the keyboard.
#include "ui/board_view.h"

#include <QApplication>
#include <QtTest>

using namespace kodavci;

namespace {

const QColor kFace(0xE3, 0xE3, 0xE3);

// The colours on a line of device pixels across one edge of the board, from outside to inside.
QList<QColor> across(const QImage &image, const QRect &board, Qt::Edge edge)
{
    const qreal s = image.devicePixelRatio();
    QList<QColor> out;
    const int midX = int((board.left() + board.width() / 2) * s);
    const int midY = int((board.top() + board.height() / 2) * s);
    for (int d = -2; d <= 4; ++d) {
        QPoint p;
        switch (edge) {
        case Qt::LeftEdge: p = {int(board.left() * s) + d, midY}; break;
        case Qt::RightEdge: p = {int((board.right() + 1) * s) - 1 - d, midY}; break;
        case Qt::TopEdge: p = {midX, int(board.top() * s) + d}; break;
        case Qt::BottomEdge: p = {midX, int((board.bottom() + 1) * s) - 1 - d}; break;
        }
        out << image.pixelColor(p);
    }
    return out;
}

} // namespace

class TestBoardView : public QObject {
    Q_OBJECT
private slots:
    void frameIsWholeAtAnyScale_data();
    void frameIsWholeAtAnyScale();
};

void TestBoardView::frameIsWholeAtAnyScale_data()
{
    QTest::addColumn<bool>("focused");
    QTest::newRow("without the keyboard") << false;
    QTest::newRow("with the keyboard") << true;
}

void TestBoardView::frameIsWholeAtAnyScale()
{
    QFETCH(bool, focused);
    QVERIFY2(qFuzzyCompare(qApp->devicePixelRatio(), 1.5), "run with QT_SCALE_FACTOR=1.5");
    // as the main window has them: on the face colour, at odd places
    QWidget face;
    QPalette pal = face.palette();
    pal.setColor(QPalette::Window, kFace);
    pal.setColor(QPalette::Base, kFace);
    face.setPalette(pal);
    face.setAutoFillBackground(true);
    face.resize(339, 300);
    auto *other = new QWidget(&face);  // where the keyboard is otherwise
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(0, 0, 1, 1);
    auto *board = new BoardView(&face);
    board->setGeometry(19, 75, 142, 193);
    face.show();
    QApplication::setActiveWindow(&face);
    QVERIFY(QTest::qWaitForWindowActive(&face));
    (focused ? static_cast<QWidget *>(board) : other)->setFocus();
    QTRY_COMPARE(board->hasFocus(), focused);

    const QImage image = face.grab().toImage();
    const QColor highlight = board->palette().color(QPalette::Highlight);
    for (Qt::Edge edge : {Qt::LeftEdge, Qt::TopEdge, Qt::RightEdge, Qt::BottomEdge}) {
        const QList<QColor> line = across(image, board->geometry(), edge);
        // something is drawn across every edge, not face colour all the way
        const bool framed = std::any_of(line.cbegin(), line.cend(), [](const QColor &c) { return c != kFace; });
        QVERIFY2(framed, qPrintable(QStringLiteral("edge %1 has no frame").arg(int(edge))));
        // the highlight colour exactly while the board has the keyboard
        const bool lit = line.contains(highlight);
        QVERIFY2(lit == focused, qPrintable(QStringLiteral("edge %1").arg(int(edge))));
    }
}

QTEST_MAIN(TestBoardView)
#include "tst_board_view.moc"
