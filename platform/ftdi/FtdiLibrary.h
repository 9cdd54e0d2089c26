#pragma once

// libftdi1's calls, resolved from the library when a device is first
// listed or opened rather than by the loader at every start of the program:
// libftdi1 brings libusb and libudev with it, three objects to map and
// relocate that most sessions never use. The table of calls keeps the
// library loaded while a device holds it.

#include <ftdi.h>
#include <libusb.h>

#include <memory>
#include <string>

class TFtdiLibrary {
public:
  static constexpr const char* FileName = "libftdi1.so.2";

  // The library's calls, or nothing when `fileName` cannot be loaded or
  // lacks one of them; `error` then says which and why.
  static std::shared_ptr<const TFtdiLibrary> Load(std::string& error, const char* fileName = FileName);

  decltype(&::ftdi_new) New = nullptr;
  decltype(&::ftdi_free) Free = nullptr;
  decltype(&::ftdi_get_error_string) ErrorString = nullptr;
  decltype(&::ftdi_usb_find_all) FindAll = nullptr;
  decltype(&::ftdi_list_free) ListFree = nullptr;
  decltype(&::ftdi_usb_get_strings) GetStrings = nullptr;
  decltype(&::ftdi_usb_get_strings2) GetStrings2 = nullptr;
  decltype(&::ftdi_usb_open) OpenIds = nullptr;
  decltype(&::ftdi_usb_open_dev) OpenDevice = nullptr;
  decltype(&::ftdi_usb_close) Close = nullptr;
  decltype(&::ftdi_set_baudrate) SetBaudRate = nullptr;
  decltype(&::ftdi_set_line_property) SetLineProperty = nullptr;
  decltype(&::ftdi_setflowctrl) SetFlowControl = nullptr;
  decltype(&::ftdi_set_latency_timer) SetLatencyTimer = nullptr;
  decltype(&::ftdi_tcioflush) FlushBoth = nullptr;
  decltype(&::ftdi_tciflush) FlushInput = nullptr;
  decltype(&::ftdi_read_data) ReadData = nullptr;
  decltype(&::ftdi_write_data) WriteData = nullptr;
  decltype(&::ftdi_setdtr) SetDtr = nullptr;
  decltype(&::ftdi_setrts) SetRts = nullptr;
  decltype(&::ftdi_poll_modem_status) PollModemStatus = nullptr;
  decltype(&::ftdi_eeprom_initdefaults) EepromInitDefaults = nullptr;
  decltype(&::ftdi_set_eeprom_value) SetEepromValue = nullptr;
  decltype(&::ftdi_eeprom_build) EepromBuild = nullptr;
  decltype(&::ftdi_write_eeprom) WriteEeprom = nullptr;
  // libusb's, found through libftdi1, which links it.
  decltype(&::libusb_get_device) UsbDeviceOf = nullptr;

private:
  struct THandleCloser {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, THandleCloser> Handle;
};
