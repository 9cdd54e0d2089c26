/*
 * Builds the program's version block for a dialog. Of reads the legal notice and special-build
 * texts from the project's version resource into TVersionTexts. LayOutVersionBlock then turns
 * those texts into labels: the title and three text lines stacked beside the program icon. The
 * dialog becomes the parent of every label and of the returned top layout, so the texts must be
 * complete before the layout is built.
 */
#include "shell/app/VersionBlock.h"

#include "shell/app/CommandIcons.h"
#include "shell/settings/ProjectVersion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

TVersionTexts TVersionTexts::Of(const TProjectRCVersion& version, std::string title, std::string versionLine) {
  // The last two fields start empty; the version's getters fill them in next.
  TVersionTexts texts{std::move(title), std::move(versionLine), {}, {}};
  version.GetLegalNotice(texts.LegalNotice);
  version.GetSpecialBuild(texts.SpecialBuild);
  return texts;
}

QBoxLayout* LayOutVersionBlock(QWidget& dialog, const TVersionTexts& texts, double titleScale) {
  // Each label is named by its number, so other code can find it with findChild even when its text
  // is empty.
  const auto label = [&dialog](int id, const std::string& text) {
    auto* widget = new QLabel(QString::fromStdString(text), &dialog);
    widget->setObjectName(QString::number(id));
    return widget;
  };
  QLabel* icon = label(1001, {});
  // The program's icon holds this picture decoded already: decoding the
  // file again cost the greeting a good part of its start.
  icon->setPixmap(ProgramIcon().pixmap(QSize(64, 64), 1.0));
  icon->setAlignment(Qt::AlignTop);

  QLabel* title = label(22004, texts.Title);
  QFont titleFont = title->font();
  // The scale multiplies the inherited size: a 9 pt font with titleScale 1.5 gives a 13.5 pt bold
  // title.
  titleFont.setPointSizeF(titleFont.pointSizeF() * titleScale);
  titleFont.setBold(true);
  title->setFont(titleFont);

  auto* column = new QVBoxLayout;
  column->addWidget(title);
  column->addWidget(label(22001, texts.VersionLine));
  column->addWidget(label(22002, texts.LegalNotice));
  column->addWidget(label(22003, texts.SpecialBuild));
  column->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addSpacing(12);
  row->addLayout(column, 1);
  // Passing the dialog installs this layout on it; the caller gets it back to add further rows.
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(row);
  return layout;
}
