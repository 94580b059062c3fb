/*
 * Offers asynchronous transport operations, each taking the instance ID first and its success and
 * failure callbacks last. Getters with several outputs deliver a small struct, in which an unset
 * optional means the reply had no such output. The public methods funnel into the private call(),
 * which finds the action and, where its row asks for it, queries support before post() sends the
 * request.
 */
#pragma once

#include "app/Discovery/UPnP/AbstractUPnPService.h"

#include <QMap>
#include <functional>

/// The AV transport service of a media renderer: one operation per action of the standard,
/// each a SOAP call through the service's client. Every call reports exactly once, through
/// its success or its failure callback; posted calls report on the service's thread.
class AVTransport1Service : public AbstractUPnPService {
public:
    using Failure = std::function<void(const discovery::Error& error)>;
    using Done = std::function<void()>;

    // The track count is the one output turned into a number; 0 stands both for a reported zero
    // and for a count that was missing or not decimal.
    struct MediaInfo {
        int nrTracks = 0;
        std::optional<QString> mediaDuration, currentURI, currentURIMetaData, nextURI, nextURIMetaData,
            playMedium, recordMedium, writeStatus;
    };
    // Filled by position in getTransportInfo(), so reorder or insert members only together with
    // the initialiser there. The three structs below depend on their order in the same way.
    struct TransportInfo {
        std::optional<QString> currentTransportState, currentTransportStatus, currentSpeed;
    };
    // Times and counters are kept as the device wrote them, so a caller that calculates with them
    // has to parse them.
    struct PositionInfo {
        std::optional<QString> track, trackDuration, trackMetaData, trackURI, relTime, absTime, relCount,
            absCount;
    };
    struct DeviceCapabilities {
        std::optional<QString> playMedia, recMedia, recQualityModes;
    };
    struct TransportSettings {
        std::optional<QString> playMode, recQualityMode;
    };

    void setAVTransportURI(const QString& instanceID, const QString& currentURI,
                           const QString& currentURIMetadata, Done success, Failure failure);
    // Tested for support first, as are pause(), record(), setPlayMode(), setRecordQualityMode()
    // and getCurrentTransportActions(); these can fail without the action having been posted.
    void setNextAVTransportURI(const QString& instanceID, const QString& nextURI,
                               const QString& nextURIMetadata, Done success, Failure failure);
    // The struct handed to success is a local of the reply handler, so a callback that needs it
    // later must copy it. The same goes for the other getters' structs.
    void getMediaInfo(const QString& instanceID, std::function<void(const MediaInfo&)> success,
                      Failure failure);
    void getTransportInfo(const QString& instanceID, std::function<void(const TransportInfo&)> success,
                          Failure failure);
    void getPositionInfo(const QString& instanceID, std::function<void(const PositionInfo&)> success,
                         Failure failure);
    void getDeviceCapabilities(const QString& instanceID,
                               std::function<void(const DeviceCapabilities&)> success, Failure failure);
    void getTransportSettings(const QString& instanceID,
                              std::function<void(const TransportSettings&)> success, Failure failure);
    void stop(const QString& instanceID, Done success, Failure failure);
    void play(const QString& instanceID, const QString& speed, Done success, Failure failure);
    void pause(const QString& instanceID, Done success, Failure failure);
    void record(const QString& instanceID, Done success, Failure failure);
    void seek(const QString& instanceID, const QString& unit, const QString& target, Done success,
              Failure failure);
    void next(const QString& instanceID, Done success, Failure failure);
    void previous(const QString& instanceID, Done success, Failure failure);
    void setPlayMode(const QString& instanceID, const QString& newPlayMode, Done success, Failure failure);
    void setRecordQualityMode(const QString& instanceID, const QString& newRecordQualityMode, Done success,
                              Failure failure);
    void getCurrentTransportActions(const QString& instanceID,
                                    std::function<void(const std::optional<QString>& actions)> success,
                                    Failure failure);

    // description() uses this name as the label of its block.
    QString className() const override { return QStringLiteral("AVTransport1Service"); }
    QString description() const override;

protected:
    using AbstractUPnPService::AbstractUPnPService;
    // Friendship is not inherited, so the declaration in the base class does not cover this one;
    // it is repeated to let the builder reach the protected members here.
    template <typename T>
    friend std::shared_ptr<T> makeUPnPObject(const UniqueServiceName&, const QUrl&, const QByteArray&);

private:
    using Outputs = QMap<QString, QString>;
    /// Calls one action of the table with its input values in the table's order.
    void call(const QString& action, const QStringList& values, std::function<void(const Outputs&)> success,
              Failure failure);
    // Does no table lookup and no support test, so the parameters must already be complete.
    void post(const SOAPRequestSerializer::Parameters& parameters,
              std::function<void(const Outputs&)> success, Failure failure);
};
