/*
 * Loads libftdi1 with dlopen and fills the call table of TFtdiLibrary from its symbols. A load
 * either binds every call or returns nothing with the reason in error. The table owns the handle
 * and releases it through dlclose when its last shared owner drops it.
 */
#include "platform/ftdi/FtdiLibrary.h"

#include <dlfcn.h>

namespace {

// Resolves one symbol into a function pointer of the field's type; a missing name sets error to
// name both the library and the call.
template <typename TCall>
bool Bind(void* handle, const char* name, TCall& call, std::string& error, const char* fileName) {
  void* const symbol = ::dlsym(handle, name);
  if (!symbol) {
    error = std::string("the USB library ") + fileName + " has no " + name;
    return false;
  }
  call = reinterpret_cast<TCall>(symbol);
  return true;
}

}  // namespace

void TFtdiLibrary::THandleCloser::operator()(void* handle) const { ::dlclose(handle); }

std::shared_ptr<const TFtdiLibrary> TFtdiLibrary::Load(std::string& error, const char* fileName) {
  // Once loaded, the library stays (RTLD_NODELETE): listing the devices
  // again does not load and relocate it again, and libusb and libudev,
  // which keep process-wide state, are never unmapped while the program
  // runs.
  void* const handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    // dlerror can return null, and then the reason ends after "cannot be loaded".
    const char* const why = ::dlerror();
    error = std::string("the USB library ") + fileName + " cannot be loaded" + (why ? std::string(": ") + why : "");
    return nullptr;
  }
  auto library = std::make_shared<TFtdiLibrary>();
  // The handle is owned before binding, so a failed bind releases it when library goes out of
  // scope.
  library->Handle.reset(handle);
  TFtdiLibrary& l = *library;
  const auto bind = [&](const char* name, auto& call) { return Bind(handle, name, call, error, fileName); };
  // The && chain stops at the first missing call, so error names only that one; a library with
  // none of them reports ftdi_new, the first in the chain.
  const bool bound = bind("ftdi_new", l.New) && bind("ftdi_free", l.Free) &&
                     bind("ftdi_get_error_string", l.ErrorString) && bind("ftdi_usb_find_all", l.FindAll) &&
                     bind("ftdi_list_free", l.ListFree) && bind("ftdi_usb_get_strings", l.GetStrings) &&
                     bind("ftdi_usb_get_strings2", l.GetStrings2) && bind("ftdi_usb_open", l.OpenIds) &&
                     bind("ftdi_usb_open_dev", l.OpenDevice) && bind("ftdi_usb_close", l.Close) &&
                     bind("ftdi_set_baudrate", l.SetBaudRate) && bind("ftdi_set_line_property", l.SetLineProperty) &&
                     bind("ftdi_setflowctrl", l.SetFlowControl) && bind("ftdi_set_latency_timer", l.SetLatencyTimer) &&
                     bind("ftdi_tcioflush", l.FlushBoth) && bind("ftdi_tciflush", l.FlushInput) &&
                     bind("ftdi_read_data", l.ReadData) && bind("ftdi_write_data", l.WriteData) &&
                     bind("ftdi_setdtr", l.SetDtr) && bind("ftdi_setrts", l.SetRts) &&
                     bind("ftdi_poll_modem_status", l.PollModemStatus) &&
                     bind("ftdi_eeprom_initdefaults", l.EepromInitDefaults) &&
                     bind("ftdi_set_eeprom_value", l.SetEepromValue) && bind("ftdi_eeprom_build", l.EepromBuild) &&
                     bind("ftdi_write_eeprom", l.WriteEeprom) && bind("libusb_get_device", l.UsbDeviceOf);
  if (!bound)
    return nullptr;
  return library;
}
