/*
 * Drives the settings window for the tests by finding items by object name, clicking them and
 * reading their properties. open() builds the rig, then the application on the rig's controller,
 * and the other helpers work on that pair, so it must come first. Lookups go through find() or
 * object(), and clicks end in settle(), so the next check sees the updated view.
 */
#include "SettingsWindowFixture.h"

#include <QCoreApplication>
#include <algorithm>

namespace hovrin::test {

namespace {

// Items made by a Repeater or shown in a popup have no QObject parent in the window: walk the
// visual tree from its root (which also holds the popups' overlay).
QQuickItem* findVisual(QQuickItem* item, const QString& name) {
    if (!item) {
        return nullptr;
    }
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findVisual(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Timers and popups are not visual items, so childItems() never yields them. Each visual item is
// therefore asked for its direct QObject children, and the recursion supplies the depth. The
// starting item's own name is not compared.
QObject* findObject(QQuickItem* item, const QString& name) {
    if (!item) {
        return nullptr;
    }
    if (QObject* found = item->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) {
        return found;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QObject* found = findObject(child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// The application holds the rig's controller, so it goes first. Resetting empty pointers does
// nothing, so a test may call this between two open() calls and the framework can still call it
// afterwards.
void SettingsWindowTest::TearDown() {
    app.reset();
    // The scene graph hands parts of a deleted window to deleteLater().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rig.reset();
}

bool SettingsWindowTest::open(LifecycleOptions options) {
    options.start = false;
    rig = std::make_unique<LifecycleRig>(options);
    app = std::make_unique<HovrinApp>(rig->controller());
    app->launch();
    spin(50);
    rig->loop.runPending();
    if (!app->openWindow("main")) {
        return false;
    }
    return waitUntil([&] { return window()->isExposed() && find("paneContent"); });
}

bool SettingsWindowTest::reopen() {
    window()->close();
    // Waiting until the window is hidden keeps the exposure check below from passing on the old
    // showing.
    if (!waitUntil([&] { return !window()->isVisible(); })) {
        return false;
    }
    spin(30);
    if (!app->openWindow("main")) {
        return false;
    }
    return waitUntil([&] { return window()->isExposed() && find("paneContent"); });
}

QQuickItem* SettingsWindowTest::rootItem() const {
    QQuickItem* root = window() ? window()->contentItem() : nullptr;
    while (root && root->parentItem()) {
        root = root->parentItem();
    }
    return root;
}

// The QObject search runs first, and the visual walk then catches items that it cannot reach. Null
// comes back only when both miss.
QQuickItem* SettingsWindowTest::find(const QString& name) {
    if (QQuickItem* found = findItem(window(), name)) {
        return found;
    }
    return findVisual(rootItem(), name);
}

QObject* SettingsWindowTest::object(const QString& name) {
    QObject* found = findObject(rootItem(), name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

bool SettingsWindowTest::alertShown() {
    QObject* alert = object("errorAlert");
    return alert && alert->property("opened").toBool();
}

QQuickItem* SettingsWindowTest::item(const QString& name) {
    QQuickItem* found = find(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

QString SettingsWindowTest::text(const QString& name) {
    QQuickItem* found = item(name);
    return found ? found->property("text").toString() : QString();
}

// An absent item counts as not shown, without a test failure. Position is not considered, so an
// item scrolled out of its pane still counts as shown.
bool SettingsWindowTest::shown(const QString& name) {
    QQuickItem* found = find(name);
    if (!found) {
        return false;
    }
    for (QQuickItem* i = found; i; i = i->parentItem()) {
        if (!i->isVisible()) {
            return false;
        }
    }
    return true;
}

QString SettingsWindowTest::pane() {
    QQuickItem* content = item("paneContent");
    return content ? content->property("pane").toString() : QString();
}

void SettingsWindowTest::settle() {
    spin(30);
    // processEvents() leaves deleteLater() to the event loop, which a test does not run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Handles the events that those deletions may have posted.
    spin(10);
}

void SettingsWindowTest::reveal(QQuickItem* target) {
    // Only the nearest enclosing flickable is scrolled; a null target or one outside any flickable
    // changes nothing.
    for (QQuickItem* i = target ? target->parentItem() : nullptr; i; i = i->parentItem()) {
        if (!i->inherits("QQuickFlickable")) {
            continue;
        }
        auto* content = i->property("contentItem").value<QQuickItem*>();
        if (!content) {
            return;
        }
        const double top = target->mapToItem(content, QPointF(0, 0)).y();
        const double room = i->height() - target->height();
        // Floored at zero so that content shorter than the view still gives std::clamp a valid
        // range.
        const double bottom = std::max(0.0, i->property("contentHeight").toDouble() - i->height());
        // Centres the item where the scroll range allows. With a view of 600, content of 1500 and
        // an item 40 high at 1000, room is 560 and contentY becomes 720; an item at 100 would give
        // -180 and stops at 0.
        i->setProperty("contentY", std::clamp(top - room / 2, 0.0, bottom));
        spin(30);
        return;
    }
}

void SettingsWindowTest::press(const QString& name) {
    QQuickItem* target = item(name);
    if (!target) {
        return;
    }
    // The click point is computed from the item's current place in the scene, so scrolling has to
    // come first.
    reveal(target);
    click(window(), target);
    settle();
}

void SettingsWindowTest::choose(const QString& name) {
    QQuickItem* row = item("paneButton_" + name);
    if (row) {
        click(window(), row);
    }
    settle();
}

// A missing value and one that is not a string both give an empty string.
std::string SettingsWindowTest::storedSettings() const {
    const auto value = rig->preferences->value(AppController::settingsKey);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

} // namespace hovrin::test
