/*
 * Finds, opens and drives one FTDI USB serial device through libftdi1 calls loaded at run time.
 * Each listing or open makes its own context whose deleter holds the loaded library, so the
 * library stays loaded while a context lives, and the context is closed and freed through it. Open
 * matches each device's USB description and opens the first match. It then sets up the line,
 * latency and read timeout, flushes, and hands the context to the device that the read, write and
 * line calls then use.
 */
#include "platform/ftdi/FtdiDevice.h"

#include "platform/ftdi/FtdiLibrary.h"

namespace {

// Reads return after this long when the chip has nothing: short enough for
// the link's 10 ms polling, long enough for the chip's latency timer.
constexpr int ReadTimeoutMs = 5;
// The chip's latency timer in ms: the chip sends what it holds after this long even when its
// buffer is not full.
constexpr unsigned char LatencyMs = 2;

class TDeviceListDeleter {
public:
  explicit TDeviceListDeleter(const TFtdiLibrary* ftdi = nullptr) : Ftdi(ftdi) {}
  void operator()(ftdi_device_list* list) const { Ftdi->ListFree(&list); }

private:
  const TFtdiLibrary* Ftdi;
};
using TDeviceList = std::unique_ptr<ftdi_device_list, TDeviceListDeleter>;

std::string Describe(const TFtdiLibrary& ftdi, ftdi_context* context, const char* what) {
  return std::string(what) + ": " + ftdi.ErrorString(context);
}

// The attached FTDI devices (the chip's default vendor and product ids).
TDeviceList FindAll(const TFtdiLibrary& ftdi, ftdi_context* context, std::string& error) {
  ftdi_device_list* list = nullptr;
  if (ftdi.FindAll(context, &list, 0, 0) < 0) {
    error = Describe(ftdi, context, "the USB bus cannot be searched");
    return TDeviceList(nullptr, TDeviceListDeleter(&ftdi));
  }
  return TDeviceList(list, TDeviceListDeleter(&ftdi));
}

// An unreadable device gives an empty description, so it is listed as empty and only an empty
// description opens it.
std::string DescriptionOf(const TFtdiLibrary& ftdi, ftdi_context* context, libusb_device* device) {
  char description[128] = {};
  if (ftdi.GetStrings(context, device, nullptr, 0, description, sizeof description, nullptr, 0) < 0)
    return {};
  return description;
}

}  // namespace

// Closes before freeing the context. unique_ptr never calls this for a null context, so the
// library-less deleters that NewContext returns on failure are never used.
void TFtdiDevice::TContextDeleter::operator()(ftdi_context* context) const {
  Library->Close(context);
  Library->Free(context);
}

TFtdiDevice::TContext TFtdiDevice::NewContext(std::string& error) {
  std::shared_ptr<const TFtdiLibrary> library = TFtdiLibrary::Load(error);
  if (!library)
    return TContext(nullptr, TContextDeleter{});
  ftdi_context* const context = library->New();
  if (!context) {
    error = "the USB library cannot be started";
    return TContext(nullptr, TContextDeleter{});
  }
  return TContext(context, TContextDeleter{std::move(library)});
}

TFtdiDevice::TList TFtdiDevice::ListDescriptions() {
  TList result;
  const TContext context = NewContext(result.Error);
  if (!context)
    return result;
  const TFtdiLibrary& ftdi = *context.get_deleter().Library;
  const TDeviceList list = FindAll(ftdi, context.get(), result.Error);
  for (ftdi_device_list* entry = list.get(); entry; entry = entry->next)
    result.Descriptions.push_back(DescriptionOf(ftdi, context.get(), entry->dev));
  return result;
}

std::unique_ptr<TFtdiDevice> TFtdiDevice::Open(std::string_view description, int baudRate, std::string& error,
                                               bool& missing) {
  missing = false;
  TContext context = NewContext(error);
  if (!context)
    return nullptr;
  const TFtdiLibrary& ftdi = *context.get_deleter().Library;
  const TDeviceList list = FindAll(ftdi, context.get(), error);
  // An empty bus gives a null list without setting error, so it falls through the search below and
  // ends as missing.
  if (!list && !error.empty())
    return nullptr;
  libusb_device* found = nullptr;
  for (ftdi_device_list* entry = list.get(); entry && !found; entry = entry->next)
    if (DescriptionOf(ftdi, context.get(), entry->dev) == description)
      found = entry->dev;
  if (!found) {
    missing = true;
    error = "no attached device has this description";
    return nullptr;
  }
  // Every early return destroys context, which closes and frees it through its deleter.
  ftdi_context* const c = context.get();
  if (ftdi.OpenDevice(c, found) < 0) {
    error = Describe(ftdi, c, "the device cannot be opened");
    return nullptr;
  }
  if (ftdi.SetBaudRate(c, baudRate) < 0 || ftdi.SetLineProperty(c, BITS_8, STOP_BIT_1, NONE) < 0 ||
      ftdi.SetFlowControl(c, SIO_DISABLE_FLOW_CTRL) < 0 || ftdi.SetLatencyTimer(c, LatencyMs) < 0) {
    error = Describe(ftdi, c, "the device cannot be set up");
    return nullptr;
  }
  // Set straight in the libftdi context, so each read waits at most 5 ms.
  c->usb_read_timeout = ReadTimeoutMs;
  // Drops whatever the chip buffered before the line was set up.
  ftdi.FlushBoth(c);
  error.clear();
  return std::unique_ptr<TFtdiDevice>(new TFtdiDevice(std::move(context)));
}

TFtdiDevice::~TFtdiDevice() = default;

int TFtdiDevice::Read(std::span<std::uint8_t> buffer) {
  const int got = Ftdi().ReadData(Context.get(), buffer.data(), static_cast<int>(buffer.size()));
  if (got < 0)
    LastError = Describe(Ftdi(), Context.get(), "reading failed");
  return got < 0 ? -1 : got;
}

bool TFtdiDevice::Write(std::span<const std::uint8_t> bytes) {
  const int put = Ftdi().WriteData(Context.get(), bytes.data(), static_cast<int>(bytes.size()));
  // A short write fails too: 4 bytes with 3 put returns false.
  if (put != static_cast<int>(bytes.size())) {
    LastError = Describe(Ftdi(), Context.get(), "writing failed");
    return false;
  }
  return true;
}

bool TFtdiDevice::Purge() { return Ftdi().FlushInput(Context.get()) >= 0; }

bool TFtdiDevice::SetDtr(bool on) { return Ftdi().SetDtr(Context.get(), on ? 1 : 0) >= 0; }

bool TFtdiDevice::SetRts(bool on) { return Ftdi().SetRts(Context.get(), on ? 1 : 0) >= 0; }

int TFtdiDevice::LineStatus() {
  unsigned short status = 0;
  if (Ftdi().PollModemStatus(Context.get(), &status) < 0)
    return -1;
  // For example, a status of 0x0260 gives 0x02, the overrun bit.
  return status >> 8;  // the second byte of the chip's status is the line status
}
