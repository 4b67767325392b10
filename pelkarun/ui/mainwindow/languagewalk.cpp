/*
 * Walks each window's child widgets and actions, sorts each into a ComponentKind and lists it with
 * the owning form's object name and its own object name. A form's walk order can be fixed once
 * through a ComponentOrder child that is reached by a dynamic property. Components created after
 * that point follow at the end in their live order. The writer, languageEntries, filters this list
 * through written() and reads captions, hints and charsets from it. The loader, applyLanguage,
 * looks up each component by owner and name and sets its texts. copyComponentTexts pairs two
 * forms' components by kind and name.
 */
#include "pelkarun/ui/mainwindow/languagewalk.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace pelkarun {

namespace {

// A name that is empty or only whitespace gets no entry, and neither do Qt's internal children,
// whose names start with "qt_".
bool translatableName(const QString &name)
{
    return !name.trimmed().isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// An unnamed action that opens a submenu takes the submenu's object name. Any other unnamed action
// yields an empty name, which translatableName rejects.
QString actionName(const QAction *a)
{
    if (!a->objectName().isEmpty())
        return a->objectName();
    return a->menu() ? a->menu()->objectName() : QString();
}

// A QAction's tool tip falls back to its text; only one set on purpose is a hint.
QString actionHint(const QAction *a)
{
    // Example: for the text "&Speichern...", plain is "Speichern". A tool tip equal to "Speichern"
    // or to "&Speichern..." gives an empty hint.
    QString plain = a->text();
    plain.remove(QLatin1Char('&'));
    plain.remove(QLatin1String("..."));
    const QString tip = a->toolTip();
    return tip == plain || tip == a->text() ? QString() : tip;
}

// A tab page's parent is the tab widget's internal QStackedWidget, whose parent is the QTabWidget.
// The indexOf check means a page of a plain stacked widget yields null.
QTabWidget *tabOwner(const QWidget *page)
{
    const QWidget *stack = page->parentWidget();
    if (!stack || !qobject_cast<const QStackedWidget *>(stack))
        return nullptr;
    auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget());
    return tabs && tabs->indexOf(const_cast<QWidget *>(page)) >= 0 ? tabs : nullptr;
}

// A line edit whose parent is a spin box or combo box is that editor's inner part. It is skipped
// so that the spin box alone is listed as an Edit.
bool insideEditor(const QWidget *w)
{
    const QWidget *p = w->parentWidget();
    return p && (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p));
}

// The order of the tests decides the kind. A top-level label or button stays Label or Button
// rather than Form. A radio button inside a group box marked OptionFileItems gets no kind. Panel
// matches only an exact QFrame, not its subclasses.
std::optional<ComponentKind> kindOf(const QWidget *w)
{
    if (qobject_cast<const QLabel *>(w))
        return ComponentKind::Label;
    if (qobject_cast<const QPushButton *>(w))
        return ComponentKind::Button;
    if (qobject_cast<const QToolButton *>(w))
        return ComponentKind::SpeedButton;
    if (w->isWindow())
        return ComponentKind::Form;
    if (qobject_cast<const QCheckBox *>(w))
        return ComponentKind::CheckBox;
    if (qobject_cast<const QRadioButton *>(w)) {
        const QWidget *p = w->parentWidget();
        if (p && p->property(kOptionFileItemsProperty).toBool())
            return std::nullopt;
        return ComponentKind::RadioButton;
    }
    if (tabOwner(w))
        return ComponentKind::TabSheet;
    if (qobject_cast<const QGroupBox *>(w))
        return ComponentKind::OptionGroup;
    if ((qobject_cast<const QLineEdit *>(w) && !insideEditor(w))
        || qobject_cast<const QAbstractSpinBox *>(w))
        return ComponentKind::Edit;
    if (w->metaObject() == &QFrame::staticMetaObject)
        return ComponentKind::Panel;
    return std::nullopt;
}

void walkActions(const QWidget *holder, const QString &owner, QList<TranslatableComponent> &out)
{
    // Each action is listed before the items of its submenu. Submenu items carry the same owner as
    // the menu bar's form.
    for (QAction *a : holder->actions()) {
        const QString name = actionName(a);
        if (translatableName(name))
            out.append({a, ComponentKind::MenuItem, owner, name});
        if (QMenu *m = a->menu())
            walkActions(m, owner, out);
    }
}

void walkChildren(const QObject *parent, const QString &owner, QList<TranslatableComponent> &out)
{
    // children() follows creation order, and a raised child moves to the end, so this order can
    // change at run time.
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            continue;
        if (qobject_cast<QMenuBar *>(w)) {
            walkActions(w, owner, out);
            continue; // its menus are reached through their actions
        }
        if (auto *menu = qobject_cast<QMenu *>(w)) {
            walkActions(menu, owner, out);
            continue;
        }
        // A toolbar lists its actions and then falls through, so the toolbar itself and its tool
        // buttons are walked as well.
        if (qobject_cast<QToolBar *>(w))
            walkActions(w, owner, out);
        const auto kind = kindOf(w);
        if (kind && translatableName(w->objectName()))
            out.append({w, *kind, owner, w->objectName()});
        // A child that is a window of its own is listed, but its contents are not walked here.
        if (!w->isWindow())
            walkChildren(w, owner, out);
    }
}

// A missing Tag property reads as 0.
int tagOf(const QObject *o) { return o->property(kTagProperty).toInt(); }

// The components of a form in its children's order of the moment.
QList<TranslatableComponent> liveComponents(QWidget *form)
{
    QList<TranslatableComponent> out;
    const QString name = form->objectName();
    out.append({form, ComponentKind::Form, name, name});
    walkChildren(form, name, out);
    return out;
}

// Held by the form as a child, so that the order lives and dies with it.
class ComponentOrder : public QObject {
public:
    // The list is taken once, at construction. Its QPointer entries turn null when their widgets
    // are deleted later.
    explicit ComponentOrder(QWidget *form) : QObject(form), components(liveComponents(form)) {}
    const QList<TranslatableComponent> components;
};

constexpr const char *kComponentOrderProperty = "pkComponentOrder";

const ComponentOrder *fixedOrder(const QWidget *form)
{
    // An unset property gives a null QObject pointer, so null means the form has no fixed order
    // yet.
    return static_cast<const ComponentOrder *>(
        form->property(kComponentOrderProperty).value<QObject *>());
}

QString charsetOf(const TranslatableComponent &c)
{
    // Menu items always carry character set 1 and never store the property, as applyLanguage skips
    // them.
    if (c.kind == ComponentKind::MenuItem)
        return QStringLiteral("1");
    const QVariant v = c.object->property(kCharsetProperty);
    return QString::number(v.isValid() ? v.toInt() : 1); // the default character set
}

void setCaption(const TranslatableComponent &c, const QString &text)
{
    QObject *o = c.object;
    switch (c.kind) {
    case ComponentKind::MenuItem:
        // Separators keep their "-" line and get no text.
        if (auto *a = qobject_cast<QAction *>(o); a && !a->isSeparator())
            a->setText(text);
        break;
    case ComponentKind::Label: static_cast<QLabel *>(o)->setText(text); break;
    case ComponentKind::Button:
    case ComponentKind::SpeedButton:
    case ComponentKind::CheckBox:
    case ComponentKind::RadioButton: static_cast<QAbstractButton *>(o)->setText(text); break;
    case ComponentKind::Form: static_cast<QWidget *>(o)->setWindowTitle(text); break;
    case ComponentKind::TabSheet: {
        auto *page = static_cast<QWidget *>(o);
        // A tab page's caption is the tab text held by its QTabWidget, not by the page itself.
        if (QTabWidget *tabs = tabOwner(page))
            tabs->setTabText(tabs->indexOf(page), text);
        break;
    }
    case ComponentKind::OptionGroup: static_cast<QGroupBox *>(o)->setTitle(text); break;
    case ComponentKind::Panel:
    // Panels and edits have no caption to set; an edit's line is its hint.
    case ComponentKind::Edit: break;
    }
}

void setHint(const TranslatableComponent &c, const QString &text)
{
    if (c.kind == ComponentKind::MenuItem) {
        static_cast<QAction *>(c.object.data())->setToolTip(text);
    } else if (c.kind == ComponentKind::TabSheet) {
        auto *page = static_cast<QWidget *>(c.object.data());
        if (QTabWidget *tabs = tabOwner(page))
            tabs->setTabToolTip(tabs->indexOf(page), text);
    } else {
        static_cast<QWidget *>(c.object.data())->setToolTip(text);
    }
}

// Decides which components the writer leaves out. Radio buttons, tab sheets and option groups are
// written even without text. A label needs Tag 0 and text that does not read as a number. An edit
// needs a hint that is not a number. A menu item needs only to be visible.
bool written(const TranslatableComponent &c)
{
    const QString caption = componentCaption(c);
    const QString hint = componentHint(c);
    const bool someText = !caption.isEmpty() || !hint.isEmpty();
    switch (c.kind) {
    case ComponentKind::MenuItem: return static_cast<QAction *>(c.object.data())->isVisible();
    case ComponentKind::Label: return tagOf(c.object) == 0 && someText && !readsAsNumber(caption);
    case ComponentKind::Panel:
    case ComponentKind::Button:
    case ComponentKind::SpeedButton:
    case ComponentKind::Form: return someText;
    case ComponentKind::CheckBox: return someText && !readsAsNumber(caption);
    case ComponentKind::RadioButton:
    case ComponentKind::TabSheet:
    case ComponentKind::OptionGroup: return true;
    case ComponentKind::Edit: return !hint.isEmpty() && !readsAsNumber(hint);
    }
    return false;
}

} // namespace

void fixComponentOrder(QWidget *form)
{
    // A null form, or one whose order is already fixed, is left unchanged.
    if (!form || fixedOrder(form))
        return;
    // The ComponentOrder is parented to the form, so it is deleted with it; the property holds
    // only a pointer.
    form->setProperty(kComponentOrderProperty,
                      QVariant::fromValue<QObject *>(new ComponentOrder(form)));
}

QList<TranslatableComponent> translatableComponents(const QList<QWidget *> &forms)
{
    QList<TranslatableComponent> out;
    for (QWidget *form : forms) {
        if (!form)
            continue;
        const ComponentOrder *order = fixedOrder(form);
        if (!order) {
            out += liveComponents(form);
            continue;
        }
        // Objects already in the fixed list are then dropped from the live walk. This way a
        // component is listed once, and newer ones follow at the end.
        QSet<const QObject *> fixed;
        for (const TranslatableComponent &c : order->components)
            if (c.object) { // a component deleted since (an option item) drops out
                out.append(c);
                fixed.insert(c.object);
            }
        for (const TranslatableComponent &c : liveComponents(form))
            if (!fixed.contains(c.object))
                out.append(c);
    }
    return out;
}

QString componentCaption(const TranslatableComponent &c)
{
    const QObject *o = c.object;
    // A component deleted since the walk yields an empty caption.
    if (!o)
        return QString();
    switch (c.kind) {
    case ComponentKind::MenuItem: {
        const auto *a = static_cast<const QAction *>(o);
        return a->isSeparator() ? QStringLiteral("-") : a->text();
    }
    case ComponentKind::Label: return static_cast<const QLabel *>(o)->text();
    case ComponentKind::Button:
    case ComponentKind::SpeedButton:
    case ComponentKind::CheckBox:
    case ComponentKind::RadioButton: return static_cast<const QAbstractButton *>(o)->text();
    case ComponentKind::Form: return static_cast<const QWidget *>(o)->windowTitle();
    case ComponentKind::TabSheet: {
        auto *page = const_cast<QWidget *>(static_cast<const QWidget *>(o));
        const QTabWidget *tabs = tabOwner(page);
        return tabs ? tabs->tabText(tabs->indexOf(page)) : QString();
    }
    case ComponentKind::OptionGroup: return static_cast<const QGroupBox *>(o)->title();
    case ComponentKind::Edit: return componentHint(c); // an edit's caption line is its hint
    case ComponentKind::Panel: return QString();
    }
    return QString();
}

QString componentHint(const TranslatableComponent &c)
{
    const QObject *o = c.object;
    if (!o)
        return QString();
    if (c.kind == ComponentKind::MenuItem)
        return actionHint(static_cast<const QAction *>(o));
    if (c.kind == ComponentKind::TabSheet) {
        auto *page = const_cast<QWidget *>(static_cast<const QWidget *>(o));
        const QTabWidget *tabs = tabOwner(page);
        return tabs ? tabs->tabToolTip(tabs->indexOf(page)) : QString();
    }
    return static_cast<const QWidget *>(o)->toolTip();
}

QList<LanguageEntry> languageEntries(const QList<QWidget *> &forms)
{
    QList<LanguageEntry> out;
    for (const TranslatableComponent &c : translatableComponents(forms)) {
        if (!c.object || !written(c))
            continue; // a component that vanished or that the writer leaves out
        out.append({c.owner, c.name, componentCaption(c), componentHint(c), charsetOf(c)});
    }
    return out;
}

int applyLanguage(const QList<QWidget *> &forms, LanguageLookup &lookup)
{
    int applied = 0;
    for (const TranslatableComponent &c : translatableComponents(forms)) {
        if (!c.object)
            continue;
        const auto texts = lookup.find(c.owner, c.name);
        // Unknown components and those with Tag 8 are skipped without being counted.
        if (!texts || tagOf(c.object) == 8)
            continue;
        // Example: a label with Tag 3 keeps its caption but still takes the hint and the charset
        // from the file.
        const bool takesCaption = c.kind != ComponentKind::Edit && c.kind != ComponentKind::Panel
                                  && !(c.kind == ComponentKind::Label && tagOf(c.object) != 0);
        if (takesCaption)
            setCaption(c, texts->caption);
        // The hint is set even when it is empty, so a tool tip that the entry does not carry is
        // cleared.
        setHint(c, texts->hint);
        // The charset is stored only when the entry carries one; otherwise the old value stays.
        if (texts->charset && c.kind != ComponentKind::MenuItem)
            c.object->setProperty(kCharsetProperty, *texts->charset);
        ++applied;
    }
    return applied;
}

void copyComponentTexts(QWidget *from, QWidget *to)
{
    if (!from || !to)
        return;
    const QList<TranslatableComponent> source = translatableComponents({from});
    QList<TranslatableComponent> target = translatableComponents({to});
    for (TranslatableComponent &t : target) {
        if (!t.object || tagOf(t.object) == 8)
            continue;
        // The two forms themselves are paired with each other whatever their names. Every other
        // target component takes the first source component of the same kind and name.
        const bool isForm = t.object == to;
        for (const TranslatableComponent &s : source) {
            if (!s.object || s.kind != t.kind || (isForm ? s.object != from : s.name != t.name))
                continue;
            // This follows the same rule as applyLanguage: labels with a non-zero Tag and edits
            // keep their caption and take only the hint.
            if (!(t.kind == ComponentKind::Label && tagOf(t.object) != 0)
                && t.kind != ComponentKind::Edit)
                setCaption(t, componentCaption(s));
            setHint(t, componentHint(s));
            break;
        }
    }
}

} // namespace pelkarun
