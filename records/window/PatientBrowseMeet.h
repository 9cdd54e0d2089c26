#pragma once

// The browser of the shown patient's tests: one line per examination (the
// rows of TMeetListModel, under its columns' headings), with the chosen
// one's kinds, provocation data and note beside the list. A click on the
// heading of the moments turns the list's order.
// The user deletes examinations, edits a note, mails chosen ones, or
// chooses tests to load: the dialog does not load them itself, it leaves
// the client the load messages to send (GetPlan) when it closes with OK.
// While it is open, examinations another workstation stores or deletes
// show in its list as the engine's change notice tells of them.

#include "records/BrowsePlan.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;
class QPushButton;
class TMeasureIndex;
class TMeetListModel;
class TMessage;
struct MEET_INFORMATION;

class TPatientBrowseMeet final : public QDialog {
public:
  static constexpr int DialogId = 20121;
  static constexpr int ListId = 5725;
  static constexpr int CountId = 5743;
  static constexpr int NoteId = 5732;
  static constexpr int TrendId = 5730;
  static constexpr int PrintId = 5729;
  static constexpr int DeleteId = 5728;
  static constexpr int MailId = 5752;
  static constexpr int HelpId = 2120;

  struct TSetup {
    std::string IniPath;
    bool AudioInstalled = false;
    // Mails the chosen examinations; none: the mail button stays off.
    std::function<bool(const std::vector<TMeetRow>& rows)> Mail;
    // Asks which stages a trend takes (provoked, lysis); true on OK. None:
    // the trend button stays off.
    std::function<bool(bool& provoked, bool& lysis)> TrendFilter;
    // Loads the chosen tests by `plan` and prints them; `series` when they
    // are the stages of a provocation, `solvent` when a solvent stage is
    // among them. None: the print button stays off.
    std::function<void(const std::vector<BrowsePlan::TMessage>& plan, bool series, bool solvent)> Print;
  };

  TPatientBrowseMeet(TMessage& texts, TMeasureIndex& index, TSetup setup, QWidget* parent);
  ~TPatientBrowseMeet() override;

  // The load messages that OK chose.
  const std::vector<BrowsePlan::TMessage>& GetPlan() const { return Plan; }
  // Whether the plan loads a provocation's stages (a baseline and a
  // provoked stage), and whether a solvent stage is among them.
  bool PlanIsSeries() const { return PlanSeries; }
  bool PlanHasSolvent() const { return PlanSolvent; }
  QTableView* List() const { return ListBox; }
  // Whether the examinations were read: not when the database server did
  // not answer and waiting for it was given up (the browser then has
  // nothing to show, and does not open).
  bool Listed() const { return ListRead; }

  void Fill();
  // Another workstation changed the examinations: the list as the table
  // stands now, the lines the user chose still chosen.
  void Refresh();
  void CmDelete();
  void CmToggleOrder();
  void CmMail();
  // Trend: the filter, then the plan sends the chosen rows of the first
  // chosen kind to the trend, and the dialog closes.
  void CmTrend();
  // Print: the chosen tests loaded and printed while the dialog stays
  // (a pre/post pair or a provocation's stages together).
  void CmPrint();
  void EditNote();
  // Load: the plan of the chosen tests, then the dialog closes.
  void accept() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ListExaminations();
  std::vector<BrowsePlan::TLine> Lines() const;
  std::vector<TMeetRow> SelectedRows() const;
  // The stages among two or three chosen spirometric tests.
  struct TStages {
    bool Baseline = false, Provoked = false, Solvent = false;
  };
  TStages ChosenStages(const BrowsePlan::TKinds& kinds) const;
  void ShowInformation();
  void Enable();
  // The heading of the moments shows the list's order.
  void ShowOrder();

  TMessage& Texts;
  TMeasureIndex& Index;
  TSetup Setup;
  int DateOrder = 0;
  int DoseUnit = 0;
  std::vector<BrowsePlan::TMessage> Plan;
  bool PlanSeries = false;
  bool PlanSolvent = false;
  bool Printing = false;  // a print from here is running
  bool ListRead = false;

  TMeetListModel* Rows;
  QTableView* ListBox;
  QLabel* Count;
  std::vector<QCheckBox*> KindBoxes;  // the stored kinds, baseline, provoked, solvent
  QLineEdit* Agent;
  QLineEdit* Concentration;
  QLineEdit* Dose;
  QLineEdit* Note;
  QPushButton* Load;
  QPushButton* Trend;
  QPushButton* Print;
  QPushButton* Delete;
  QPushButton* MailButton;
};
