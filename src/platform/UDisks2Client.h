#pragma once

#include <QString>

#include <memory>
#include <optional>

// The few UDisks2 calls the volume layer makes. Every call blocks for at most
// its time-out and is meant for worker threads. Tests give a fake.
class UDisks2Client {
public:
    virtual ~UDisks2Client() = default;

    struct BlockInfo {
        QString objectPath;
        QString label;      // IdLabel, empty when none
        QString drivePath;  // "/" when the block has no drive
    };
    struct DriveInfo {
        bool mediaRemovable = false;
        bool ejectable = false;
        bool canPowerOff = false;
        QString connectionBus;  // "usb", "sdio", "ieee1394" or empty
    };
    struct CallResult {
        bool ok = false;
        QString errorName;  // D-Bus error name, e.g. org.freedesktop.UDisks2.Error.DeviceBusy
        QString message;

        bool isBusy() const { return errorName.endsWith(QLatin1String(".DeviceBusy")); }
    };

    // The block object of a device node such as "/dev/sdb1"; none when UDisks2
    // does not answer or does not know the device.
    virtual std::optional<BlockInfo> blockForDevice(const QString& devicePath) = 0;
    virtual std::optional<DriveInfo> drive(const QString& drivePath) = 0;
    virtual CallResult unmount(const QString& blockPath) = 0;
    virtual CallResult eject(const QString& drivePath) = 0;
    virtual CallResult powerOff(const QString& drivePath) = 0;

    // The client on the system bus (calls fail quickly when there is no bus
    // or no UDisks2 service).
    static std::shared_ptr<UDisks2Client> system();
};
