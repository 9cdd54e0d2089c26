/*
 * Writes the EEPROM image of an FTDI chip through the loaded libftdi1 calls, behind the
 * TFtdiProgrammer interface. Open loads the library once, makes a context and opens the first
 * device the bus search finds. Program and ReadDescription then work on that context, and Close or
 * the destructor closes and frees it. Each failing step returns false with the library's own error
 * text.
 */
#include "platform/ftdi/FtdiProgrammer.h"

#include "platform/ftdi/FtdiLibrary.h"

namespace {

// 63 characters leave room for the terminating null in the 64-byte buffer that ReadDescription
// reads back.
constexpr std::size_t DescriptionLimit = 63;
constexpr int DefaultVendor = 0x0403;
constexpr int DefaultProduct = 0x6001;

class TLibFtdiProgrammer final : public TFtdiProgrammer {
public:
  ~TLibFtdiProgrammer() override { Close(); }

  bool Open(std::string& error) override {
    // Releases any device opened before, so Open can be called again.
    Close();
    if (!Ftdi)
      Ftdi = TFtdiLibrary::Load(error);
    if (!Ftdi)
      return false;
    Context = Ftdi->New();
    if (!Context) {
      error = "the USB library cannot be started";
      return false;
    }
    ftdi_device_list* list = nullptr;
    const int found = Ftdi->FindAll(Context, &list, 0, 0);
    if (found < 0) {
      error = Ftdi->ErrorString(Context);
      Free();
      return false;
    }
    if (found == 0 || !list) {
      Ftdi->ListFree(&list);
      // The library's own open of the chip's default ids says why in its words.
      if (Ftdi->OpenIds(Context, DefaultVendor, DefaultProduct) >= 0)
        return true;
      error = Ftdi->ErrorString(Context);
      Free();
      return false;
    }
    // Only the first device the search lists is opened.
    const bool opened = Ftdi->OpenDevice(Context, list->dev) >= 0;
    Ftdi->ListFree(&list);
    if (!opened) {
      error = Ftdi->ErrorString(Context);
      Free();
      return false;
    }
    return true;
  }

  bool Program(const TImage& image, std::string& error) override {
    if (!Context)
      return Fail(error, "no device is open");
    const std::string description = image.Description.substr(0, DescriptionLimit);
    // The defaults come first; the values below overwrite them.
    if (Ftdi->EepromInitDefaults(Context, const_cast<char*>(image.Manufacturer.c_str()),
                                 const_cast<char*>(description.c_str()),
                                 const_cast<char*>(image.SerialNumber.c_str())) < 0)
      return Fail(error, Ftdi->ErrorString(Context));
    // IS_NOT_PNP is inverted: a PnP image writes 0.
    const struct {
      ftdi_eeprom_value Key;
      int Value;
    } values[] = {
        {VENDOR_ID, image.VendorId},
        {PRODUCT_ID, image.ProductId},
        {MAX_POWER, image.MaxPowerMa},
        {IS_NOT_PNP, image.PnP ? 0 : 1},
        {SELF_POWERED, image.SelfPowered ? 1 : 0},
        {REMOTE_WAKEUP, image.RemoteWakeup ? 1 : 0},
        {SUSPEND_PULL_DOWNS, 0},
        {USE_USB_VERSION, 0},
        // The serial number is always written, so the chip reports it.
        {USE_SERIAL, 1},
    };
    for (const auto& v : values)
      if (Ftdi->SetEepromValue(Context, v.Key, v.Value) < 0)
        return Fail(error, Ftdi->ErrorString(Context));
    // Build encodes the values into the image before the write sends it to the chip, so the order
    // matters.
    if (Ftdi->EepromBuild(Context) < 0 || Ftdi->WriteEeprom(Context) < 0)
      return Fail(error, Ftdi->ErrorString(Context));
    return true;
  }

  bool ReadDescription(std::string& description, std::string& error) override {
    // A context without usb_dev has no opened device to read from.
    if (!Context || !Context->usb_dev)
      return Fail(error, "no device is open");
    char text[64] = {};
    char serial[16] = {};
    // UsbDeviceOf turns the open handle into the libusb device that GetStrings2 needs; the serial
    // is read but not kept.
    if (Ftdi->GetStrings2(Context, Ftdi->UsbDeviceOf(Context->usb_dev), nullptr, 0, text, sizeof text, serial, sizeof serial) < 0)
      return Fail(error, Ftdi->ErrorString(Context));
    description = text;
    return true;
  }

  void Close() override {
    if (!Context)
      return;
    Ftdi->Close(Context);
    // Free resets Context, so a second Close, such as the destructor's, returns at once.
    Free();
  }

private:
  static bool Fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
  }
  void Free() {
    Ftdi->Free(Context);
    Context = nullptr;
  }

  // Loaded at the first open, and kept while the programmer lives.
  std::shared_ptr<const TFtdiLibrary> Ftdi;
  ftdi_context* Context = nullptr;
};

}  // namespace

std::unique_ptr<TFtdiProgrammer> TFtdiProgrammer::Create() { return std::make_unique<TLibFtdiProgrammer>(); }
