#pragma once

#include "ShellFixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariant>

namespace hovrin::test {

// The guided tour of a HovrinApp on the session's Xvfb, and the items of its pages.
class TourShellTest : public ShellTest {
protected:
    // A first run: onboarding not complete, so the tour opens at launch on `step`.
    static RigOptions firstRun(int step, RigOptions options) {
        options.settings.hasCompletedOnboarding = false;
        options.tourStep = step;
        options.simulatedBluetooth = true;
        return options;
    }
    // Waits until the tour shows, with its content loaded.
    void waitForTour() {
        ASSERT_TRUE(waitUntil([this] { return tour() && tour()->isExposed(); }));
        ASSERT_TRUE(waitUntil([this] { return item("primaryButton") != nullptr; }));
    }

    QQuickWindow* tour() const { return app->window("tour"); }
    // In the window's content as it is now: content of an earlier showing may linger until
    // it is deleted.
    QQuickItem* item(const char* name) const {
        QQuickItem* loader = findItem(tour(), "tourContent");
        auto* content = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
        return content ? content->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }
    QQuickItem* page() const {
        auto* stack = item("pageStack");
        return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    }
    // The earbuds' view as the loader shows it now; null until it has loaded.
    QQuickItem* earbuds() const {
        QQuickItem* loader = item("earbuds");
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    // On the page shown now: a page that was replaced may linger until it is deleted.
    QQuickItem* pageItem(const char* name) const {
        QQuickItem* current = page();
        return current ? current->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }
};

} // namespace hovrin::test
