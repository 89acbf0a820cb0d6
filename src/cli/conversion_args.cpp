/*
 * Registers the options of the converting commands on a subcommand and turns the parsed values
 * into ConversionChoices; Options then applies those choices to the reports of --form.
 */
#include "cli/conversion_args.h"

#include <CLI/CLI.hpp>

#include "app/settings.h"

namespace qr2fr::cli {

void ConversionArgs::AddTo(CLI::App& cmd, bool withForm) {
  if (withForm)
    cmd.add_option("--form", form, "Form name the field-name conversion table applies to");
  cmd.add_option("--table", table, "Field-name conversion table file");
  cmd.add_option("--set-font", setFont, "Give every text object this font");
  cmd.add_option("--decrease-font", decreaseFont,
                 "Make every text object this many points smaller");
  codePage.AddTo(cmd);
}

ConversionChoices ConversionArgs::Choices(const ConverterSettings* settings) const {
  ConversionChoices choices;
  if (settings) choices.conversionTable = settings->conversionTable;
  // --table wins over the settings file; for example, settings table a.tbl with --table b.tbl
  // gives b.tbl.
  if (!table.empty()) choices.conversionTable = table;
  if (!setFont.empty()) choices.fontName = setFont;
  choices.decreaseFontSize = decreaseFont;
  return choices;
}

ConversionOptions ConversionArgs::Options() const {
  // No settings are passed here, so the table can come only from --table.
  return ConversionOptionsFor(Choices(), form);
}

}  // namespace qr2fr::cli
