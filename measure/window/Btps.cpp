/*
 * Keeps the BTPS panel's check box and three edit fields in step with the record inherited from
 * TBTPS_DATA, and paints the panel's labels beside them. The constructor creates and places the
 * controls, links their change signals to TransferFromControls and fills them once from the
 * record. Every wrapper that hands work to the base class first pulls the fields into the record,
 * so the base class acts on what the user sees. ConvertBTPSData and UpdateBTPSData then push the
 * changed record back into the fields. The Transferring flag stops that push from echoing back
 * through the change signals.
 */
#include "measure/window/Btps.h"

#include "measure/window/BtpsEdit.h"
#include "platform/basekit/Message.h"

#include <QCheckBox>
#include <QPainter>
#include <QWidget>

namespace {

// A field's text into the record, cut to what the field holds.
template <std::size_t Size>
void StoreText(std::array<char, Size>& field, const QString& text) {
  // The cut is in bytes and keeps at most Size - 1 of them; for example, a field of 5 takes "1070"
  // from the typed text "10700".
  const QByteArray bytes = text.toUtf8();
  SetFieldText(field, std::string_view(bytes.constData(), std::min<std::size_t>(bytes.size(), Size - 1)));
}

constexpr int NextTrialRoomText = 9816;

// Builds from pointer and length, so the view need not end in a terminator.
QString Shown(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// Each control goes at its reference rectangle times the scales; at XScale 1.6 the temperature
// field starts at x 806 and is 52 wide (33 * 1.6 = 52.8, truncated).
TBTPS::TBTPS(float xScale, float yScale, QWidget* parent, TMessage* messages, std::string_view iniPath, short unit)
    : TBTPS_DATA(messages, iniPath, unit), XScale(xScale), YScale(yScale) {
  const auto place = [this](QWidget* control, int x, int y, int width, int height) {
    control->setGeometry(static_cast<int>(x * XScale), static_cast<int>(y * YScale), static_cast<int>(width * XScale),
                         static_cast<int>(height * YScale));
    control->show();
  };
  Switch = new QCheckBox(parent);
  Switch->setObjectName(QString::number(SwitchId));
  place(Switch, 490, 12, 12, 12);
  Temperature = new TBtpsEdit(parent, TemperatureId, 3, FontScale());
  place(Temperature, 504, 8, 33, 20);
  Humidity = new TBtpsEdit(parent, HumidityId, 3, FontScale());
  place(Humidity, 558, 8, 30, 20);
  Pressure = new TBtpsEdit(parent, PressureId, 4, FontScale());
  place(Pressure, 604, 8, 42, 20);
  // The panel holds the room the next trial is corrected with, also while
  // the window shows a stored test: it says so where the user looks.
  if (Messages)
    for (QWidget* control : std::initializer_list<QWidget*>{Switch, Temperature, Humidity, Pressure})
      control->setToolTip(Shown(Messages->LoadStringA(NextTrialRoomText)));
  // PutBTPSText paints its opaque label background in this colour; without a parent it stays a
  // default QColor.
  if (parent)
    BackColor = parent->palette().color(QPalette::Window);

  // What the user types reaches the record at once.
  const auto typed = [this] {
    // setText and setChecked in TransferToControls emit these same signals. Without the guard, the
    // first field set would read the other fields, which still hold their old values, and write
    // them over the record before they are shown.
    if (!Transferring)
      TransferFromControls();
  };
  QObject::connect(Switch, &QCheckBox::toggled, Switch, typed);
  for (TBtpsEdit* field : {Temperature.data(), Humidity.data(), Pressure.data()})
    QObject::connect(field, &QLineEdit::textChanged, field, typed);
  // The controls start out showing the record the base class read.
  TransferToControls();
}

// The controls belong to the parent widget, so they are deleted here by hand. If the parent
// already destroyed them, QPointer has gone null and the delete does nothing.
TBTPS::~TBTPS() {
  delete Switch.data();
  delete Temperature.data();
  delete Humidity.data();
  delete Pressure.data();
}

// Each control is checked, since the QPointer is null once its widget is gone.
void TBTPS::TransferFromControls() {
  if (Switch)
    Record.Btps = Switch->isChecked() ? 1 : 0;
  if (Temperature)
    StoreText(Record.Temperature, Temperature->text());
  if (Humidity)
    StoreText(Record.Humidity, Humidity->text());
  if (Pressure)
    StoreText(Record.Pressure, Pressure->text());
}

void TBTPS::TransferToControls() {
  Transferring = true;
  if (Switch)
    Switch->setChecked(Record.Btps != 0);
  if (Temperature)
    Temperature->setText(Shown(FieldText(Record.Temperature)));
  if (Humidity)
    Humidity->setText(Shown(FieldText(Record.Humidity)));
  if (Pressure)
    Pressure->setText(Shown(FieldText(Record.Pressure)));
  Transferring = false;
}

// The labels go at fixed reference x positions and y 11, times the scales, in bold at the fields'
// font size.
void TBTPS::PutBTPSText(QPainter& painter, short unit) const {
  const auto text = [this](int number) {
    return Messages ? QString::fromStdString(Messages->LoadStringA(number)) : QString();
  };
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(std::max(1, static_cast<int>(TBtpsEdit::FontPixels * FontScale())));
  painter.save();
  painter.setFont(font);
  painter.setPen(TextColor);
  // Opaque text, so that the blanks clear what an earlier unit left.
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(BackColor);
  const auto put = [&](int x, const QString& s) {
    const QPoint at(static_cast<int>(x * XScale), static_cast<int>(11 * YScale));
    // The painted box is as wide as the text plus one pixel, so the opaque background clears only
    // under this label.
    painter.drawText(QRect(at, QSize(painter.fontMetrics().horizontalAdvance(s) + 1, painter.fontMetrics().height())),
                     Qt::AlignLeft | Qt::AlignTop, s);
  };
  // Any nonzero unit selects the second entry of the unit text tables.
  const int u = unit ? 1 : 0;
  put(450, QStringLiteral("BTPS:"));
  put(539, text(TemperatureUnitText[u]));
  put(590, QStringLiteral("%"));
  put(648, QString(11, QLatin1Char(' ')));
  put(648, text(PressureUnitText[u]));
  painter.restore();
}

// The fields are pulled into the record first, so the factor uses the values on screen.
bool TBTPS::CalculatedBTPS(float& factor, short measureMode) {
  TransferFromControls();
  return TBTPS_DATA::CalculatedBTPS(factor, measureMode);
}

bool TBTPS::WriteBTPSConstants() {
  TransferFromControls();
  return TBTPS_DATA::WriteBTPSConstants();
}

void TBTPS::WriteBTPSConstants(TProfileBatch& settings) {
  TransferFromControls();
  TBTPS_DATA::WriteBTPSConstants(settings);
}

// Fields go in, the base class converts the record, and the converted values go back out.
void TBTPS::ConvertBTPSData(short unit) {
  TransferFromControls();
  TBTPS_DATA::ConvertBTPSData(unit);
  TransferToControls();
}

void TBTPS::SetBTPSData() { TransferToControls(); }

// The new values are shown at once.
void TBTPS::UpdateBTPSData(short btps, short temperature, short humidity, short pressure) {
  TBTPS_DATA::UpdateBTPSData(btps, temperature, humidity, pressure);
  SetBTPSData();
}

void TBTPS::EnableBTPSWindow(bool enable) {
  if (Switch)
    Switch->setEnabled(false);
  for (TBtpsEdit* field : {Temperature.data(), Humidity.data(), Pressure.data()})
    if (field)
      field->setEnabled(enable);
  EnableCheck(enable);
}
