#include "ui/notepad_window.h"

#include "ui/pictures.h"

#include <QFontMetrics>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QAccessibleWidget>
#include <QShortcut>

#include <algorithm>

namespace kodavci {

namespace {

// A window of its own, whatever its frame: a screen reader says "frame" as it does for the
// main window, not "filler". Docked, its dock is the frame and the pad a panel in it.
QAccessibleInterface *notePadFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("kodavci::Tcetvelform") || !object || !object->isWidgetType())
        return nullptr;
    auto *pad = static_cast<QWidget *>(object);
    return new QAccessibleWidget(pad, pad->isWindow() ? QAccessible::Window : QAccessible::Pane);
}

constexpr int sideButtonWidth = 41;
constexpr int sideButtonHeight = 17;
// a dock's title bar: its margins and the close button beside the title
constexpr int paneTitleRoom = 32;
QString cellAccessibleName(const NotePadModel &model, int c, int d)
{
    QString name = QStringLiteral("position %1, digit %2").arg(c).arg(d);
    if (model.isChosen(c, d))
        name += QStringLiteral(", chosen");
    else if (model.isStruck(c, d))
        name += QStringLiteral(", struck");
    else if (model.caption(c, d).empty())
        name += QStringLiteral(", ruled out");
    return name;
}

} // namespace

NotePadCellButton::NotePadCellButton(int column, int digit, QWidget *parent)
    : QPushButton(parent), m_column(column), m_digit(digit)
{
    setObjectName(QStringLiteral("cell_%1_%2").arg(column).arg(digit));
    // Mouse clicks must not leave a focus frame on a cell; the keyboard reaches
    // the grid through the one cell that is its Tab stop.
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    setAccessibleDescription(QStringLiteral("Space strikes the digit out, Enter chooses it"));
}

void NotePadCellButton::setLook(Look look)
{
    if (look == m_look)
        return;
    m_look = look;
    setFlat(look == Look::ruledOut);
    update();
}

void NotePadCellButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (m_look != Look::struck)
        return;
    // a pen stroke where the digit stood
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1.5, Qt::SolidLine, Qt::RoundCap));
    const QRectF r = QRectF(rect()).adjusted(width() * 0.3, height() * 0.25, -width() * 0.3, -height() * 0.25);
    painter.drawLine(r.bottomLeft(), r.topRight());
}

void NotePadCellButton::mousePressEvent(QMouseEvent *event)
{
    emit mouseDown(this, event->button());
    if (event->button() == Qt::LeftButton)
        QPushButton::mousePressEvent(event);   // the sunken look while held
    else
        event->accept();
}

void NotePadCellButton::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Space:
        emit keyMark(this, shift ? Qt::RightButton : Qt::LeftButton);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit keyMark(this, Qt::RightButton);
        return;
    case Qt::Key_Left:
        emit stepRequested(this, -1, 0);
        return;
    case Qt::Key_Right:
        emit stepRequested(this, 1, 0);
        return;
    case Qt::Key_Up:
        emit stepRequested(this, 0, -1);
        return;
    case Qt::Key_Down:
        emit stepRequested(this, 0, 1);
        return;
    default:
        QPushButton::keyPressEvent(event);
    }
}

void NotePadCellButton::keyReleaseEvent(QKeyEvent *event)
{
    // Space would otherwise click the button on release.
    if (event->key() == Qt::Key_Space)
        return;
    QPushButton::keyReleaseEvent(event);
}

Tcetvelform::Tcetvelform(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("cetvelform"));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    m_pad = new QWidget(this);
    m_pad->setObjectName(QStringLiteral("pad"));

    // Created first, so Tab from it enters the grid.
    m_xxx = new QPushButton(m_pad);
    m_xxx->setObjectName(QStringLiteral("xxx"));
    m_xxx->setGeometry(59, 224, 0, 0);
    m_xxx->setFocusPolicy(Qt::NoFocus);   // parked on by the program, never a Tab stop
    m_xxx->setAutoDefault(false);
    m_xxx->setAccessibleName(QStringLiteral("RinTinTin"));

    for (int c = 1; c <= NotePadModel::columnCount; ++c) {
        for (int d = 0; d < NotePadModel::digitCount; ++d) {
            auto *cell = new NotePadCellButton(c, d, m_pad);
            m_cells[c - 1][d] = cell;
            connect(cell, &NotePadCellButton::mouseDown, this, &Tcetvelform::kirmizihavuc);
            connect(cell, &NotePadCellButton::keyMark, this, &Tcetvelform::markFromKeyboard);
            connect(cell, &NotePadCellButton::stepRequested, this, &Tcetvelform::stepFocus);
            if (NotePadModel::isHidden(c, d))
                cell->hide();
        }
    }
    makeTabStop(cellButton(1, 1));

    // Small enough for "small" to fit the 41 x 17 button whatever the desktop's font size.
    QFont buttonFont = font();
    buttonFont.setPixelSize(11);

    m_button1 = new QPushButton(QStringLiteral("clear"), m_pad);
    m_button1->setFont(buttonFont);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setAccessibleName(QStringLiteral("clear"));
    m_button1->setAutoDefault(false);
    connect(m_button1, &QPushButton::clicked, this, &Tcetvelform::Button1Click);

    m_button2 = new QPushButton(m_pad);
    m_button2->setFont(buttonFont);
    m_button2->setObjectName(QStringLiteral("Button2"));
    m_button2->setAutoDefault(false);
    connect(m_button2, &QPushButton::clicked, this, &Tcetvelform::Button2Click);

    applyLayout(smallNotePadLayout, true);

    static const bool accessible = [] {
        QAccessible::installFactory(notePadFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    // put away from the keyboard as the game's other windows are
    m_putAway = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_putAway->setObjectName(QStringLiteral("escape"));
    connect(m_putAway, &QShortcut::activated, this, &QWidget::hide);
}

void Tcetvelform::changeEvent(QEvent *event)
{
    // a pane of another window: Escape in that window's other controls is not the pad's
    if (event->type() == QEvent::ParentChange && m_putAway) {
        m_putAway->setContext(isWindow() ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
        fitToFrame();
    }
    QWidget::changeEvent(event);
}

void Tcetvelform::placeBeside(const QRect &mainWindowFrame)
{
    move(mainWindowFrame.left() - 110 - (width() - m_pad->width()), mainWindowFrame.top());
}

void Tcetvelform::toggleVisible()
{
    if (isVisible()) {
        hide();
        return;
    }
    // beside the window the player types in, which keeps the keyboard: digits typed next
    // still go into the guess box
    QWidget *typing = QApplication::activeWindow();
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    raise();
    // where the window system activates a new window all the same
    if (typing && typing != this && isWindow())
        typing->activateWindow();
}

void Tcetvelform::takeKeyboard()
{
    if (!isVisible())
        return;
    if (isWindow()) {
        raise();
        activateWindow();
    }
    m_tabStop->setFocus(Qt::ActiveWindowFocusReason);
}

void Tcetvelform::setTargetPolicy(std::function<bool()> mayWrite)
{
    m_mayWrite = std::move(mayWrite);
}

void Tcetvelform::kirmizihavuc(NotePadCellButton *cell, Qt::MouseButton button)
{
    m_xxx->setFocus(Qt::OtherFocusReason);
    mark(cell->column(), cell->digit(), button);
}

void Tcetvelform::markFromKeyboard(NotePadCellButton *cell, Qt::MouseButton equivalent)
{
    // The focus stays on the cell, or the keyboard would lose its place in the grid.
    mark(cell->column(), cell->digit(), equivalent);
}

void Tcetvelform::mark(int c, int d, Qt::MouseButton button)
{
    std::optional<std::string> code;
    if (button == Qt::LeftButton)
        m_model.leftClick(c, d);
    else
        code = m_model.otherClick(c, d);
    refreshCells();
    if (code && (!m_mayWrite || m_mayWrite()))
        emit codeComposed(QString::fromStdString(*code));
}

void Tcetvelform::stepFocus(NotePadCellButton *cell, int columnStep, int digitStep)
{
    int c = cell->column() + columnStep;
    int d = cell->digit() + digitStep;
    if (c < 1 || c > NotePadModel::columnCount || d < 0 || d >= NotePadModel::digitCount)
        return;
    if (NotePadModel::isHidden(c, d)) {
        // step over the hidden cell, or stop at the edge
        c += columnStep;
        d += digitStep;
        if (c < 1 || c > NotePadModel::columnCount || d < 0 || d >= NotePadModel::digitCount)
            return;
    }
    makeTabStop(cellButton(c, d));
    m_tabStop->setFocus(Qt::TabFocusReason);
}

void Tcetvelform::makeTabStop(NotePadCellButton *cell)
{
    if (cell == m_tabStop)
        return;
    cell->setFocusPolicy(Qt::TabFocus);
    if (m_tabStop)
        m_tabStop->setFocusPolicy(Qt::NoFocus);
    m_tabStop = cell;
}

void Tcetvelform::clearNotePad()
{
    m_model.clear();
    refreshCells();
}

void Tcetvelform::Button1Click()
{
    clearNotePad();
}

void Tcetvelform::Button2Click()
{
    m_model.toggleSize();
    m_xxx->setFocus(Qt::OtherFocusReason);
    applyLayout(m_model.isBig() ? bigNotePadLayout : smallNotePadLayout, false);
}

void Tcetvelform::applyLayout(const NotePadLayout &layout, bool startPlaces)
{
    m_fontPoints = layout.fontPoints;
    for (int c = 1; c <= NotePadModel::columnCount; ++c) {
        for (int d = 0; d < NotePadModel::digitCount; ++d)
            cellButton(c, d)->setGeometry(layout.cellLeft(c), layout.cellTop(d), layout.cellSize,
                                          layout.cellSize);
    }
    refreshCells();

    if (startPlaces) {
        m_button1->setGeometry(startButton1Left, startButton1Top, sideButtonWidth, sideButtonHeight);
        m_button2->setGeometry(startButton2Left, startButton2Top, sideButtonWidth, sideButtonHeight);
        setTabOrder(m_button1, m_button2);
    } else {
        m_button1->setGeometry(layout.button1Left, layout.button1Top, sideButtonWidth, sideButtonHeight);
        m_button2->setGeometry(layout.button2Left, layout.button2Top, sideButtonWidth, sideButtonHeight);
        setTabOrder(m_button2, m_button1);   // Tab follows the buttons from top to bottom
    }
    m_button2->setText(QString::fromLatin1(layout.button2Caption));
    m_button2->setAccessibleName(QString::fromLatin1(layout.button2Caption));
    setWindowTitle(QString::fromLatin1(layout.caption));
    m_layout = &layout;
    fitToFrame();
}

void Tcetvelform::fitToFrame()
{
    // as wide as its title needs: in a window system's title bar or in Qt's own, or as a pane
    // in its dock's, beside the close button
    const NotePadLayout &layout = *m_layout;
    const int title = isWindow() ? titleFittingWidth(windowTitle())
                                 : fontMetrics().horizontalAdvance(windowTitle()) + paneTitleRoom;
    const int width = std::max(layout.clientWidth, title);
    m_pad->setGeometry((width - layout.clientWidth) / 2, 0, layout.clientWidth, layout.clientHeight);
    setFixedSize(width, layout.clientHeight);
}

void Tcetvelform::refreshCells()
{
    for (int c = 1; c <= NotePadModel::columnCount; ++c) {
        for (int d = 0; d < NotePadModel::digitCount; ++d)
            refreshCell(c, d);
    }
}

void Tcetvelform::refreshCell(int c, int d)
{
    NotePadCellButton *cell = cellButton(c, d);
    QFont font(installedFamily(QStringLiteral("Verdana")), m_fontPoints);
    font.setBold(m_model.isBold(c, d));
    cell->setFont(font);
    cell->setText(QString::fromStdString(m_model.caption(c, d)));
    cell->setAccessibleName(cellAccessibleName(m_model, c, d));
    using Look = NotePadCellButton::Look;
    if (m_model.isChosen(c, d))
        cell->setLook(Look::chosen);
    else if (m_model.isStruck(c, d))
        cell->setLook(Look::struck);
    else if (m_model.caption(c, d).empty())
        cell->setLook(Look::ruledOut);
    else
        cell->setLook(Look::plain);
}

} // namespace kodavci
