/*
 * Turns transport operations into SOAP requests and their replies into typed results. The public
 * methods name an action and pass their values to call(), which finds the action in a static
 * table, pairs the values with argument names by position, and either posts at once or first asks
 * whether the service supports the action. post() sends the request to the control URL, and the
 * reply's map of names to texts goes to the small lambda the public method supplied, which picks
 * out the fields it needs. Errors bypass those lambdas and reach the caller's failure callback.
 */
#include "app/Discovery/UPnP/AVTransport1Service.h"

#include "app/Discovery/SOAP/SOAPSessionManager.h"
#include "app/Discovery/UPnP/AbstractUPnPDevice.h"
#include "app/Discovery/UPnP/PropertyPrinter.h"

#include <QRegularExpression>
#include <cstdio>

namespace {

// One row of the action table. The order of the inputs is the order in which arguments are added
// to the request, so the public methods must list their values in that same order.
struct Action {
    const char* name;
    QStringList inputs;
    /// Optional actions are asked about before they are sent.
    bool supportTested;
};

// The table is built on the first call and shared afterwards. Returning a reference matters:
// call() takes begin and end iterators from separate calls and compares them, which is valid only
// within one container.
const QList<Action>& actions() {
    static const QList<Action> table{
        {"SetAVTransportURI", {"InstanceID", "CurrentURI", "CurrentURIMetaData"}, false},
        {"SetNextAVTransportURI", {"InstanceID", "NextURI", "NextURIMetaData"}, true},
        {"GetMediaInfo", {"InstanceID"}, false},
        {"GetTransportInfo", {"InstanceID"}, false},
        {"GetPositionInfo", {"InstanceID"}, false},
        {"GetDeviceCapabilities", {"InstanceID"}, false},
        {"GetTransportSettings", {"InstanceID"}, false},
        {"Stop", {"InstanceID"}, false},
        {"Play", {"InstanceID", "Speed"}, false},
        {"Pause", {"InstanceID"}, true},
        {"Record", {"InstanceID"}, true},
        {"Seek", {"InstanceID", "Unit", "Target"}, false},
        {"Next", {"InstanceID"}, false},
        {"Previous", {"InstanceID"}, false},
        {"SetPlayMode", {"InstanceID", "NewPlayMode"}, true},
        {"SetRecordQualityMode", {"InstanceID", "NewRecordQualityMode"}, true},
        {"GetCurrentTransportActions", {"InstanceID"}, true},
    };
    return table;
}

// Keeps an absent output apart from an empty one: a missing name gives nullopt, while a name with
// empty text gives an optional holding an empty string.
std::optional<QString> output(const QMap<QString, QString>& outputs, const char* name) {
    const auto found = outputs.constFind(QString::fromLatin1(name));
    return found == outputs.cend() ? std::nullopt : std::optional<QString>(*found);
}

} // namespace

// Values meet their names by position only. For Seek, the values "0", "REL_TIME" and "0:01:00"
// become InstanceID=0, Unit=REL_TIME and Target=0:01:00.
void AVTransport1Service::call(const QString& action, const QStringList& values,
                               std::function<void(const Outputs&)> success, Failure failure) {
    const auto entry = std::find_if(actions().cbegin(), actions().cend(), [&action](const Action& candidate) {
        return action == QLatin1String(candidate.name);
    });
    // The lines below dereference the entry and index the values on this condition: the action is
    // in the table and has one value per input. Q_ASSERT is compiled out under QT_NO_DEBUG, so a
    // new public method must agree with its row.
    Q_ASSERT(entry != actions().cend() && entry->inputs.size() == values.size());
    SOAPRequestSerializer::Parameters parameters{action, urn(), {}};
    for (qsizetype i = 0; i < entry->inputs.size(); ++i)
        parameters.orderredArguments.append({entry->inputs.at(i), values.at(i)});
    // Play, for example, goes out directly, while Pause waits for the support answer.
    if (!entry->supportTested) {
        post(parameters, std::move(success), std::move(failure));
        return;
    }
    // A weak pointer keeps a pending support query from prolonging the life of the service; lock()
    // then holds the service for the length of the callback.
    const std::weak_ptr<AbstractUPnP> self = weak_from_this();
    // The captures are copies, so the request and both callbacks stay valid if the answer comes
    // after this method has returned.
    supportsSOAPAction(parameters, [self, parameters, success, failure](bool supported) {
        // weak_from_this() is typed for the root class, hence the cast back; it holds because the
        // pointer was taken from this very object.
        const auto service = std::static_pointer_cast<AVTransport1Service>(self.lock());
        if (!service)
            return;
        if (supported) {
            service->post(parameters, success, failure);
            return;
        }
        // The device is fetched just for the message; if there is none, or it has no friendly
        // name, the text says "Unknown".
        const std::shared_ptr<AbstractUPnPDevice> owner = service->device();
        const QString deviceName =
            owner && owner->friendlyName ? *owner->friendlyName : QStringLiteral("Unknown");
        // The action itself has not been posted when this failure is reported.
        failure(makeError(QStringLiteral("SOAP action '") + parameters.soapAction +
                          QStringLiteral("' unsupported by service ") + service->urn() +
                          QStringLiteral(" on device ") + deviceName));
    });
}

// Both paths of call() end here, so replies are handled alike whether or not support was asked
// about first.
void AVTransport1Service::post(const SOAPRequestSerializer::Parameters& parameters,
                               std::function<void(const Outputs&)> success, Failure failure) {
    soapSessionManager().post(
        controlURL().toString(), parameters,
        [success](const std::optional<QMap<QString, QString>>& result) {
            // A result without outputs counts as an empty map, so actions that return nothing
            // still succeed and the getters deliver unset fields.
            success(result.value_or(Outputs()));
        },
        [failure](const discovery::Error& error) {
            // Prints the error to standard output and then passes it on unchanged. The
            // unsupported-action error is raised in call() and does not come through here.
            std::printf("having error: %s\n", qPrintable(error.description()));
            failure(error);
        });
}

// The outputs of the reply are ignored: success means only that the post succeeded. The other
// methods taking a Done callback work the same way.
void AVTransport1Service::setAVTransportURI(const QString& instanceID, const QString& currentURI,
                                            const QString& currentURIMetadata, Done success,
                                            Failure failure) {
    call(
        QStringLiteral("SetAVTransportURI"), {instanceID, currentURI, currentURIMetadata},
        [success](const Outputs&) { success(); }, std::move(failure));
}

// Support is tested first, so a service that lacks the action leads to the unsupported-action
// error instead of a posted request.
void AVTransport1Service::setNextAVTransportURI(const QString& instanceID, const QString& nextURI,
                                                const QString& nextURIMetadata, Done success,
                                                Failure failure) {
    call(
        QStringLiteral("SetNextAVTransportURI"), {instanceID, nextURI, nextURIMetadata},
        [success](const Outputs&) { success(); }, std::move(failure));
}

void AVTransport1Service::getMediaInfo(const QString& instanceID,
                                       std::function<void(const MediaInfo&)> success, Failure failure) {
    call(
        QStringLiteral("GetMediaInfo"), {instanceID},
        [success](const Outputs& outputs) {
            // Accepts an optional sign followed by ASCII digits: "12" and "+3" are converted,
            // while an empty text or "NOT_IMPLEMENTED" leaves the count at its default of 0.
            static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
            MediaInfo info;
            const QString tracks = output(outputs, "NrTracks").value_or(QString());
            // toInt() gives 0 when the number does not fit an int, so an oversized count also ends
            // as 0.
            if (decimal.match(tracks).hasMatch())
                info.nrTracks = tracks.toInt();
            info.mediaDuration = output(outputs, "MediaDuration");
            info.currentURI = output(outputs, "CurrentURI");
            info.currentURIMetaData = output(outputs, "CurrentURIMetaData");
            info.nextURI = output(outputs, "NextURI");
            info.nextURIMetaData = output(outputs, "NextURIMetaData");
            info.playMedium = output(outputs, "PlayMedium");
            info.recordMedium = output(outputs, "RecordMedium");
            info.writeStatus = output(outputs, "WriteStatus");
            success(info);
        },
        std::move(failure));
}

void AVTransport1Service::getTransportInfo(const QString& instanceID,
                                           std::function<void(const TransportInfo&)> success,
                                           Failure failure) {
    call(
        QStringLiteral("GetTransportInfo"), {instanceID},
        [success](const Outputs& outputs) {
            // The braces fill TransportInfo by position. Its members share one type, so the
            // compiler would accept two swapped outputs without a word.
            success({output(outputs, "CurrentTransportState"), output(outputs, "CurrentTransportStatus"),
                     output(outputs, "CurrentSpeed")});
        },
        std::move(failure));
}

void AVTransport1Service::getPositionInfo(const QString& instanceID,
                                          std::function<void(const PositionInfo&)> success, Failure failure) {
    call(
        QStringLiteral("GetPositionInfo"), {instanceID},
        [success](const Outputs& outputs) {
            // Again by position, in the member order of PositionInfo. Track number, times and
            // counters stay text, so a value that is not a number is still delivered.
            success({output(outputs, "Track"), output(outputs, "TrackDuration"),
                     output(outputs, "TrackMetaData"), output(outputs, "TrackURI"),
                     output(outputs, "RelTime"), output(outputs, "AbsTime"), output(outputs, "RelCount"),
                     output(outputs, "AbsCount")});
        },
        std::move(failure));
}

void AVTransport1Service::getDeviceCapabilities(const QString& instanceID,
                                                std::function<void(const DeviceCapabilities&)> success,
                                                Failure failure) {
    call(
        QStringLiteral("GetDeviceCapabilities"), {instanceID},
        [success](const Outputs& outputs) {
            // RecQualityModes is handed on as the single text of the reply, not split into
            // separate modes.
            success({output(outputs, "PlayMedia"), output(outputs, "RecMedia"),
                     output(outputs, "RecQualityModes")});
        },
        std::move(failure));
}

void AVTransport1Service::getTransportSettings(const QString& instanceID,
                                               std::function<void(const TransportSettings&)> success,
                                               Failure failure) {
    call(
        QStringLiteral("GetTransportSettings"), {instanceID},
        [success](const Outputs& outputs) {
            // The name read here is RecQualityMode, whereas setRecordQualityMode() sends its value
            // as NewRecordQualityMode.
            success({output(outputs, "PlayMode"), output(outputs, "RecQualityMode")});
        },
        std::move(failure));
}

void AVTransport1Service::stop(const QString& instanceID, Done success, Failure failure) {
    call(
        QStringLiteral("Stop"), {instanceID}, [success](const Outputs&) { success(); }, std::move(failure));
}

// The speed is sent as given, without a default; in the AVTransport standard "1" is normal speed.
void AVTransport1Service::play(const QString& instanceID, const QString& speed, Done success,
                               Failure failure) {
    call(
        QStringLiteral("Play"), {instanceID, speed}, [success](const Outputs&) { success(); },
        std::move(failure));
}

// Posting waits for the support answer, so a stop() called right after pause() can be posted
// before it.
void AVTransport1Service::pause(const QString& instanceID, Done success, Failure failure) {
    call(
        QStringLiteral("Pause"), {instanceID}, [success](const Outputs&) { success(); }, std::move(failure));
}

void AVTransport1Service::record(const QString& instanceID, Done success, Failure failure) {
    call(
        QStringLiteral("Record"), {instanceID}, [success](const Outputs&) { success(); }, std::move(failure));
}

// The unit tells the device how to read the target, for example REL_TIME with a time or TRACK_NR
// with a track number. Nothing here checks that the two fit.
void AVTransport1Service::seek(const QString& instanceID, const QString& unit, const QString& target,
                               Done success, Failure failure) {
    call(
        QStringLiteral("Seek"), {instanceID, unit, target}, [success](const Outputs&) { success(); },
        std::move(failure));
}

void AVTransport1Service::next(const QString& instanceID, Done success, Failure failure) {
    call(
        QStringLiteral("Next"), {instanceID}, [success](const Outputs&) { success(); }, std::move(failure));
}

void AVTransport1Service::previous(const QString& instanceID, Done success, Failure failure) {
    call(
        QStringLiteral("Previous"), {instanceID}, [success](const Outputs&) { success(); },
        std::move(failure));
}

// The mode text is not checked here; whether the device accepts it shows only in the reply.
void AVTransport1Service::setPlayMode(const QString& instanceID, const QString& newPlayMode, Done success,
                                      Failure failure) {
    call(
        QStringLiteral("SetPlayMode"), {instanceID, newPlayMode}, [success](const Outputs&) { success(); },
        std::move(failure));
}

void AVTransport1Service::setRecordQualityMode(const QString& instanceID, const QString& newRecordQualityMode,
                                               Done success, Failure failure) {
    call(
        QStringLiteral("SetRecordQualityMode"), {instanceID, newRecordQualityMode},
        [success](const Outputs&) { success(); }, std::move(failure));
}

// Success does not guarantee a list: a reply without "Actions" succeeds with nullopt. A list that
// is present arrives as one unsplit text.
void AVTransport1Service::getCurrentTransportActions(
    const QString& instanceID, std::function<void(const std::optional<QString>&)> success, Failure failure) {
    call(
        QStringLiteral("GetCurrentTransportActions"), {instanceID},
        [success](const Outputs& outputs) { success(output(outputs, "Actions")); }, std::move(failure));
}

// Nests the base service's description under this class's name.
QString AVTransport1Service::description() const {
    PropertyPrinter printer;
    printer.add(className(), AbstractUPnPService::description());
    return printer.description();
}
