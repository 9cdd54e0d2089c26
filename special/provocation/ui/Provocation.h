#pragma once

// The bronchial provocation window: the set-up panel, the three compared
// parameters over the step list, and the graph of their change against
// the dose. A thin view over TProvocationModel: the program's provocation
// driver adds the steps and asks for doses through TProvocationWindow; the
// window runs the set-up, parameter and dose dialogs, the nebulizer over
// the open measurement window's link, the spreadsheet export, and draws
// with ProvocationPainter.

#include "common/PredictedData.h"
#include "platform/basekit/Util.h"
#include "special/ProvocationWindow.h"
#include "special/provocation/NebulizerRun.h"
#include "special/provocation/ProvocationModel.h"
#include "special/provocation/ProvocationPainter.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QListWidget;
class QRect;
class TMeasureWindow;
class TImagePicture;
class TMessage;
struct TTDdeDialogStruct;

class TProvocation final : public QWidget, public TProvocationWindow {
public:
  static constexpr int HelpId = 2134;
  static constexpr int ListId = 5930;
  static constexpr TParam1 ChildIndex = 4;

  TProvocation(float xScale, float yScale, TMessage* texts, std::string iniPath, PREDICTED_DATA patient,
               QWidget* parent = nullptr);
  ~TProvocation() override;

  // Where requests and notices go: the MDI client, and the main window
  // (help and the context-help question).
  void SetClient(TEventHandler* client) { Client = client; }
  void SetMainWindow(TEventHandler* mainWindow) { MainWindow = mainWindow; }

  // --- TProvocationWindow.
  bool GetGridStatus() const override;
  bool IsNebulizerRunning() const override { return Model.NebulizerRunning(); }
  bool IsEnd() const override { return Model.Finished(); }
  bool HasProvokedRow() const override { return Model.Steps().ProvokedRow; }
  int GetNumberOfListBoxItem() const override { return static_cast<int>(Model.StepList().size()); }
  bool CheckProvocationOK() override { return Model.CheckProvocationOK(); }
  void ApplyNebulizerSettings(const TNebulizerSettings& settings) override;
  void SetNebulizerReady(bool ready) override { Model.NebulizerReady = ready; }
  void Repaint() override { update(); }
  TProvocationSteps& Steps() override { return Model.Steps(); }
  void AddDataToProvListBox(const std::array<float, 3>& values) override;
  bool IsThereEndOfQueue() const override { return Model.IsThereEndOfQueue(); }
  bool GetNextDose() override;
  void StartNebulizer() override;
  void GetConcAndDose(double& concentration, double& dose) override { Model.GetConcAndDose(concentration, dose); }
  std::string GetAgent() const override { return Model.Setup().Material; }
  std::string DoseStepsText() const override { return Model.DoseStepsText(); }
  std::string GivenDoseText() const override;
  std::string LimitCrossedText() const override;
  TProvocationSeries Series() const override { return Model.Series(); }
  TProvocationSeries KeptSeries() const override { return Model.KeptSeries(); }
  void ShowStoredSeries(const TProvocationSeries& series) override;
  bool IsStoredSeries() const override { return Model.IsStored(); }
  void ResumeSeries(const TProvocationSeries& series) override;

  // Closing: the program stores the stages (once per window).
  bool CanClose();
  void KeepOpen() override { StayOpen = true; }

  TProvocationModel& GetModel() { return Model; }
  const TProvocationModel& GetModel() const { return Model; }
  QListWidget* ListBox() const { return List; }
  const std::string& CountdownText() const { return Countdown; }
  bool IsHandCursor() const { return HandCursor; }

  // The dialogs, which tests answer in their place.
  std::function<bool()> RunSetupDialog;
  std::function<bool(short& code, short& limit)> RunParamDialog;
  std::function<std::optional<float>(float start, float maximum, bool accumulate, short unit)> RunDoseDialog;
  std::function<bool(TTDdeDialogStruct& settings)> RunDdeDialog;
  // Where the spreadsheet workbook lives (the working folder when empty).
  std::string WorkbookFolder;
  // The nebulizer's link over the open measurement window; tests put their
  // own in its place.
  std::function<std::unique_ptr<TNebulizerLink>(TMeasureWindow& measure)> MakeLink;

  // Paints the whole window on any painter (the screen, a picture) or
  // surface (a recording).
  void PaintOn(QPainter& painter);
  void PaintOn(TDrawSurface& surface);
  // The step list's viewport in the window's pixels: where its rows show.
  TRect ListViewport() const;
  // Paints the rows the step list shows, each in its band of the list, on
  // any surface in the window's pixels, as the list itself paints them.
  void PaintStepRows(TDrawSurface& surface);

  static const TResponseTable& ResponseTable();
  const TResponseTable& GetResponseTable() const override { return ResponseTable(); }

  // The handlers, as the response table and tests call them.
  void CmZoom();
  void CmGridCommand();
  TResult CmGrid(TParam1, TParam2);
  TResult CmReady(TParam1 hundredths, TParam2 mouthPressure);
  void CmStop();
  void CmStopEnable(TCommandEnabler& enabler);
  void CmCancelProv();
  void CmCancelProvEnable(TCommandEnabler& enabler);
  void ButtonEnable(TCommandEnabler& enabler);
  void CmDde();
  TResult EvCommNotify(TParam1 device, TParam2);
  void CmHelp();
  void CmAskHelpContext(TParam1 id, TParam2);
  bool GetHelpContext() const;

  // The mouse in window pixels: the set-up area and the parameter heads.
  void MouseMovedTo(QPointF at);
  void MousePressedAt(QPointF at);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // The list's rows: a line per step, and the dose given since the last
  // one until its measurement is filed.
  void FillList();
  TProvPaintContext PaintContext() const;
  // A rectangle of the list's viewport in the window's pixels.
  TRect InWindow(const QRect& inViewport) const;
  // The step list's top in the design (the header's click area ends there).
  double ListTopInDesign() const;
  void PaintStepRow(TDrawSurface& surface, int row, const TRect& band, bool selected);
  void ReportIssues();
  void StepToClient();

  float XScale;
  float YScale;
  TMessage* Texts;
  std::string IniPath;
  PREDICTED_DATA Patient;
  short ResolutionIndex;
  TProvocationModel Model;
  TNebulizerRun Run;
  std::unique_ptr<TNebulizerLink> Link;
  TUtil Colors;
  std::unique_ptr<TImagePicture> Board;
  QListWidget* List = nullptr;
  TEventHandlerPtr Client;
  TEventHandlerPtr MainWindow;
  bool GridEnabled = true;
  bool HandCursor = false;
  bool Closed = false;
  bool StayOpen = false;  // the program kept the window as it was closing
  std::string Countdown;
  std::vector<std::string> Reported;  // the set-up's unusable values already named
  std::vector<TParamIssue> ParamIssues;
};
