/*
 * Turns the results of the plain C++ form helpers into Qt strings, maps and lists that QML can
 * read. Text passes through one UTF-8 conversion, and the numbers of the readout come in through
 * liveReadout, which headReadout uses before it computes anything. Nothing is kept between calls.
 */
#include "app/Views/Form/FormLogic.h"

#include "app/Services/HotKey.h"
#include "app/Views/Form/ActionChoice.h"
#include "app/Views/Form/HeadReadout.h"
#include "app/Views/Form/ValueFormat.h"
#include "core/Trigger.h"

#include <string_view>

namespace hovrin {

namespace {

// The length is passed along because a string_view need not end in a null byte.
QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString FormLogic::format(const QString& pattern, double value) {
    // The pattern travels as UTF-8 both ways, so a character such as "×" comes back whole.
    return qText(ValueFormat::apply(pattern.toStdString(), value));
}

LiveReadout FormLogic::liveReadout(const QVariant& value) {
    // A value that cannot be read as a map gives an empty one, and so a readout with hasData false
    // and all angles and rates 0.
    const QVariantMap map = value.toMap();
    LiveReadout live;
    live.hasData = map.value(QStringLiteral("hasData")).toBool();
    live.yaw = map.value(QStringLiteral("yaw")).toDouble();
    live.pitch = map.value(QStringLiteral("pitch")).toDouble();
    live.roll = map.value(QStringLiteral("roll")).toDouble();
    live.yawRate = map.value(QStringLiteral("yawRate")).toDouble();
    live.pitchRate = map.value(QStringLiteral("pitchRate")).toDouble();
    live.relativeRoll = map.value(QStringLiteral("relativeRoll")).toDouble();
    return live;
}

QVariantMap FormLogic::headReadout(const QVariant& value, double tiltThreshold) {
    const LiveReadout live = liveReadout(value);
    // Dot, rows and status all come from this one readout, so they describe the same moment.
    const Vec2 dot = HeadReadout::dotOffset(live);
    QVariantList rows;
    for (const HeadReadout::Row& row : HeadReadout::rows(live)) {
        rows.push_back(QVariantMap{{QStringLiteral("label"), qText(row.label)},
                                   {QStringLiteral("value"), qText(row.value)}});
    }
    return {{QStringLiteral("dotX"), dot.x},
            {QStringLiteral("dotY"), dot.y},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("status"), qText(HeadReadout::status(live, tiltThreshold))}};
}

QVariantList FormLogic::hotKeys() {
    QVariantList list;
    for (const HotKey& key : HotKey::all()) {
        list.push_back(QVariantMap{{QStringLiteral("id"), key.id},
                                   {QStringLiteral("display"), qText(key.display)},
                                   {QStringLiteral("description"), qText(key.description)}});
    }
    return list;
}

QVariantList FormLogic::actionChoices() {
    QVariantList list;
    for (const ActionChoice& choice : ActionChoice::all()) {
        // A header's action is written as an empty string. Its stored value is none, whose raw
        // value would make the header look like that choice.
        list.push_back(QVariantMap{
            {QStringLiteral("header"), qText(choice.header)},
            {QStringLiteral("action"),
             choice.isHeader() ? QString() : qText(PointerActions::rawValue(choice.action))},
            {QStringLiteral("name"), qText(choice.name)},
            {QStringLiteral("symbol"), qText(choice.symbol)}});
    }
    return list;
}

QString FormLogic::triggerName(const QString& trigger) {
    // The lookup may find nothing; the result is then an empty string, with no error reported.
    const auto parsed = Triggers::fromRawValue(trigger.toStdString());
    return parsed ? qText(Triggers::displayName(*parsed)) : QString();
}

} // namespace hovrin
