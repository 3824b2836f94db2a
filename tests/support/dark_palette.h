// The palette of a dark desktop, for the windows' tests and the screenshot tool.
#pragma once

#include <QColor>
#include <QPalette>

namespace kodavci {

// A dark desktop, as a dark GTK or KDE colour scheme gives it.
inline QPalette darkPalette()
{
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, QRgb colour) { p.setColor(role, QColor(colour)); };
    set(QPalette::Window, 0x2b2b2b);
    set(QPalette::WindowText, 0xeeeeee);
    set(QPalette::Base, 0x1e1e1e);
    set(QPalette::AlternateBase, 0x262626);
    set(QPalette::Text, 0xeeeeee);
    set(QPalette::Button, 0x353535);
    set(QPalette::ButtonText, 0xeeeeee);
    set(QPalette::Light, 0x4a4a4a);
    set(QPalette::Midlight, 0x3e3e3e);
    set(QPalette::Mid, 0x2a2a2a);
    set(QPalette::Dark, 0x1a1a1a);
    set(QPalette::Shadow, 0x000000);
    set(QPalette::Highlight, 0x3daee9);
    set(QPalette::HighlightedText, 0x000000);
    set(QPalette::BrightText, 0xff6666);
    set(QPalette::Link, 0x6cb6ff);
    set(QPalette::LinkVisited, 0xc0a0ff);
    set(QPalette::ToolTipBase, 0x353535);
    set(QPalette::ToolTipText, 0xeeeeee);
    set(QPalette::PlaceholderText, 0x9a9a9a);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x7f7f7f));
    return p;
}

} // namespace kodavci
