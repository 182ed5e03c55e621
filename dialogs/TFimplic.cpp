/*
 * Builds the posting-settings dialog from static tables of Line records. block turns one table
 * into a grid, twoColumns puts two grids side by side on a tab, and journalTab adds the
 * journal-code table, more check boxes and the radio group. Each edit field and check box is
 * registered under its setting key in m_edits or m_checks when it is created; FormShow and
 * suiButton2Click use those maps to reach controls by the keys from SettingKeys(). The constructor
 * leaves the controls unfilled until FormShow loads them. Saving checks the radio group, collects
 * every key and all journal rows into one SettingsChange, and accepts only when the editor's save
 * succeeds.
 */
#include "dialogs/TFimplic.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Settings.h"
#include "dialogs/QtText.h"
#include "engine/SettingsEditor.h"

namespace kex::ui {

// One line of a settings block. Columns of its grid: label or check box, field, static hint, and
// the VAT-code column(s) or a check box beside the field.
struct TFimplic::Line {
    // Kind picks the pattern block uses. Edit is a label, an account field, an optional hint and
    // up to two VAT-code fields. Check is a box spanning three columns. CheckThenEdit puts a box
    // where the label goes. EditThenCheck adds a box on the right. Heading writes column titles
    // above the VAT-code fields.
    enum Kind { Edit, Check, CheckThenEdit, EditThenCheck, Heading } kind;
    const char* label;                  // caption of the label or of the check box
    // On a Check line this holds a second caption line instead of a key; block shows it as a label
    // under the box.
    const char* key = nullptr;          // the edit field's key
    const char* hint = nullptr;         // "xxx", "dd"
    const char* code = nullptr;         // VAT code beside the field; for Heading the second title
    const char* code2 = nullptr;        // second VAT code ("Práce")
    const char* checkKey = nullptr;     // the check box's key
    const char* checkCaption = nullptr; // a check box beside the field
    const char* tip = nullptr;          // its tooltip
};

namespace {

// Rows of the journal grid. FormShow fills at most this many, and saving always writes exactly
// this many pairs.
constexpr int kJournalRows = 15;
// Field widths, counted in digit widths, for account fields and VAT-code fields; newEdit turns
// them into pixels.
constexpr int kAccountChars = 8;
constexpr int kCodeChars = 4;

// Customers and sales VAT, then suppliers and goods in transit (the left column of the first tab).
const TFimplic::Line kCustomers[] = {
    {TFimplic::Line::Edit, "Odběratel", "A311"},
    {TFimplic::Line::Edit, "Vývoz", "A311ex"},
    {TFimplic::Line::Check, "Účty z adresáře A1", nullptr, nullptr, nullptr, nullptr, "U311zADR"},
    {TFimplic::Line::Edit, "Odběratel účtenka", "A311uc", "xxx"},
    {TFimplic::Line::Check, "Sčítat 311, 321", nullptr, nullptr, nullptr, nullptr, "sou311321"},
    {TFimplic::Line::Heading, "Kod DPH"},
    {TFimplic::Line::Edit, "DPH n VU", "A343nVU", nullptr, "KODnVU"},
    {TFimplic::Line::Edit, "DPH v VU", "A343vVU", nullptr, "KODvVU"},
    {TFimplic::Line::Edit, "DPH n VN", "A343nVN", nullptr, "KODnVN"},
    {TFimplic::Line::Edit, "DPH v VN", "A343vVN", nullptr, "KODvVN"},
    {TFimplic::Line::Edit, "DPH 0 VN", "A3430VN", nullptr, "KOD0VN"},
    {TFimplic::Line::Heading, "Zboží", nullptr, nullptr, "Práce"},
    {TFimplic::Line::Edit, "DPH E VN", "A343eVN", nullptr, "KODeVN", "KODeVNprace"},
    {TFimplic::Line::Edit, "Zaok. FA", "A548VN"},
    {TFimplic::Line::Edit, "DPH E3z VN", "A343e3VN", nullptr, "KODe3VN", "KODe3VNprace"},
    {TFimplic::Line::Edit, "Dodavatel", "A321"},
    {TFimplic::Line::Check, "Účty z adresáře A2", nullptr, nullptr, nullptr, nullptr, "U321zADR"},
    {TFimplic::Line::Edit, "DPH n VL", "A343nVL", nullptr, "KODnVL"},
    {TFimplic::Line::Edit, "DPH v VL", "A343vVL", nullptr, "KODvVL"},
    {TFimplic::Line::Edit, "Zaok. VL", "A548VL"},
    {TFimplic::Line::Edit, "Zboží na cestě", "A131", "xxx"},
    {TFimplic::Line::Edit, "Materiál na cestě", "A111", "xxx"},
};

// Revenue of services and intra-company settlement (the right column of the first tab).
const TFimplic::Line kServices[] = {
    {TFimplic::Line::Edit, "Tržba VU čištění", "A604VUc"},
    {TFimplic::Line::Edit, "Tržba VU sušení", "A604VUs"},
    {TFimplic::Line::Edit, "Tržba VU doprava", "A604VUd"},
    {TFimplic::Line::Edit, "Tržba VU moření", "A604VUm"},
    {TFimplic::Line::Check, "Účty z", "ceníku A5", nullptr, nullptr, nullptr, "U602morZcenikuA5"},
    {TFimplic::Line::Edit, "Tržba VU mořidla", "A604VUmoridla"},
    {TFimplic::Line::Edit, "Vnitropodnik", "A395", "xxx"},
    {TFimplic::Line::Edit, "Vnitropodnik PV5", "A395pv5", "xxx"},
    {TFimplic::Line::Edit, "Vnitropodnik Kalkulace", "A395ka"},
    {TFimplic::Line::Edit, "Vnitropodnik Směsi", "A395smesi"},
    {TFimplic::Line::Edit, "Vnitropodnik Krm.směsi", "A395krmsmesi"},
};

// Left column of the third tab. Each CheckThenEdit line pairs a switch key with an account key on
// one row.
const TFimplic::Line kAdvances[] = {
    {TFimplic::Line::Edit, "Odděratel, úhrada", "A324311", "dd"},
    {TFimplic::Line::Check, "Přenášet VZ do salda", nullptr, nullptr, nullptr, nullptr, "VZdoSalda"},
    {TFimplic::Line::Edit, "Přijatá platba, základ", "A324604"},
    {TFimplic::Line::Check, "Otočit MD-DAL na FA (odpočet)", nullptr, nullptr, nullptr, nullptr, "VZnaFAotocitMD-DAL"},
    {TFimplic::Line::Check, "Tržby z práce na kalkulaci účtovat na VN", nullptr, nullptr, nullptr, nullptr,
     "PraceZKalkulaceNaVN"},
    {TFimplic::Line::Edit, "Vlastní výrobky", "A123"},
    {TFimplic::Line::CheckThenEdit, "Náklady Kalkulace", "A501ka", nullptr, nullptr, nullptr, "UctovatNakladyKA"},
    {TFimplic::Line::Edit, "Pořízení výrobků", "A613"},
    {TFimplic::Line::Edit, "Aktivace zboží", "A621"},
    {TFimplic::Line::Edit, "Tržba za výrobky", "A601"},
    {TFimplic::Line::CheckThenEdit, "Náklady Směsi", "A501smesi", nullptr, nullptr, nullptr, "UctovatNakladySmesi"},
    {TFimplic::Line::Edit, "Tržba za výrobky exp.", "A601ex"},
    {TFimplic::Line::CheckThenEdit, "Náklady Krm.směsi", "A501krmsmesi", nullptr, nullptr, nullptr,
     "UctovatNakladyKrmsmesi"},
};

// Right column of the third tab. Its EditThenCheck lines add a switch with its own caption to the
// right of the account field, and one of them also carries a tooltip.
const TFimplic::Line kRevenue[] = {
    {TFimplic::Line::EditThenCheck, "Tržba zboží", "A604", nullptr, nullptr, nullptr, "TrzbaVNdefi",
     "Použít pro účtování tržeb VN"},
    {TFimplic::Line::Edit, "Náklady", "A504"},
    {TFimplic::Line::Edit, "Zboží", "A132", "xxx"},
    {TFimplic::Line::EditThenCheck, "Tržba zboží export", "A604ex", nullptr, nullptr, nullptr, "TrzbaVNdefiExport",
     "Použít pro účtování tržeb VN export"},
    {TFimplic::Line::EditThenCheck, "Tržba práce", "A602", nullptr, nullptr, nullptr, "TrzbaVNpracedefi",
     "Použít pro účtování tržeb VN", "Jinak bude účtováno podle ceníku"},
    {TFimplic::Line::Edit, "Náklady doprava", "A518dopr"},
    {TFimplic::Line::Edit, "Příjem doprava", "A131dopr"},
};

// The items of the editable TypUcto combo box, in display order.
const char* const kTargets[] = {"Abra", "ASR", "Dapos",    "Eko-soft", "Epos", "Helios", "Horry",
                                "ISO",  "K2",  "Navision", "Premier",  "SBK",  "Theos",  "UNI"};

// Captions and table texts are UTF-8 literals, so they go through fromUtf8; keys are plain ASCII
// and use QLatin1String.
QString u8(const char* text) { return QString::fromUtf8(text); }

} // namespace

// Only builds the controls; stored values are filled in later by FormShow.
TFimplic::TFimplic(QWidget* parent, SettingsEditor& editor) : EngineDialog(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("TFimplic"));
    setWindowTitle(QStringLiteral("Nastavení zaúčtování"));
    setModal(true);

    m_typUcto = new QComboBox(this);
    m_typUcto->setObjectName(QStringLiteral("TypUcto"));
    m_typUcto->setEditable(true);
    // NoInsert keeps typed text out of the item list, but currentText still returns that text when
    // saving.
    m_typUcto->setInsertPolicy(QComboBox::NoInsert);
    for (const char* target : kTargets) m_typUcto->addItem(u8(target));
    // Index -1 with an edit text shows a prompt instead of selecting the first target; FormShow
    // replaces it with the stored value.
    m_typUcto->setCurrentIndex(-1);
    m_typUcto->setEditText(QStringLiteral("zvol účetní SW"));
    m_typUcto->setMinimumWidth(160);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Výstup do"), this));
    top->addWidget(m_typUcto);
    top->addStretch();

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("implicTabs"));
    m_tabs->addTab(twoColumns(kCustomers, kServices), QStringLiteral(" Základní nastavení "));
    // The journal tab must stay at index 1, because suiButton2Click switches to index 1 to show
    // the radio group.
    m_tabs->addTab(journalTab(), QStringLiteral("  Deníky  "));
    m_tabs->addTab(twoColumns(kAdvances, kRevenue), QStringLiteral(" Zálohové fa, kalkulace, výrobky "));

    auto* save = new QPushButton(QStringLiteral("Uložit"), this);
    save->setObjectName(QStringLiteral("implicUlozit"));
    // Auto-default is off on both buttons, so Enter typed in an edit field or grid cell neither
    // saves nor closes the dialog.
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TFimplic::suiButton2Click);
    auto* back = new QPushButton(QStringLiteral("Zpět"), this);
    back->setObjectName(QStringLiteral("implicZpet"));
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, &TFimplic::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
}

QLineEdit* TFimplic::newEdit(const char* key, int characters)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(key));
    // The width is the pixel width of '0' times characters, plus 12. With a 7-pixel digit, an
    // account field (8) gets 68 px and a VAT-code field (4) gets 40 px.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters + 12);
    // insert replaces an earlier entry with the same key, so for a key created twice only the last
    // field is reached by FormShow and by saving.
    m_edits.insert(QLatin1String(key), e);
    return e;
}

QCheckBox* TFimplic::newCheck(const char* key, const char* caption)
{
    auto* c = new QCheckBox(u8(caption), this);
    c->setObjectName(QLatin1String(key));
    m_checks.insert(QLatin1String(key), c);
    return c;
}

// Lays out one table in a grid of up to five columns: 0 for the label or box, 1 for the account
// field, 2 for the hint or a right-hand box, and 3 and 4 for VAT codes or their headings. Each
// Line takes exactly one row, Heading included.
QGridLayout* TFimplic::block(std::span<const Line> lines)
{
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(6);
    int row = 0;
    for (const Line& l : lines) {
        switch (l.kind) {
        case Line::Edit:
            grid->addWidget(new QLabel(u8(l.label)), row, 0);
            grid->addWidget(newEdit(l.key, kAccountChars), row, 1);
            if (l.hint) grid->addWidget(new QLabel(u8(l.hint)), row, 2);
            if (l.code) grid->addWidget(newEdit(l.code, kCodeChars), row, 3);
            if (l.code2) grid->addWidget(newEdit(l.code2, kCodeChars), row, 4);
            break;
        case Line::Check: {
            QCheckBox* box = newCheck(l.checkKey, l.label);
            if (l.key) { // a second caption line under the box ("ceníku A5")
                auto* twoLines = new QVBoxLayout;
                twoLines->setSpacing(0);
                twoLines->addWidget(box);
                auto* under = new QLabel(u8(l.key));
                // The indent is the check indicator's width plus 4 px, which lines the second
                // caption up with the box's own caption text.
                under->setIndent(box->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4);
                twoLines->addWidget(under);
                // Spanning three columns spreads a long caption over them, so it does not widen
                // the label column alone.
                grid->addLayout(twoLines, row, 0, 1, 3);
            } else {
                grid->addWidget(box, row, 0, 1, 3);
            }
            break;
        }
        case Line::CheckThenEdit:
            grid->addWidget(newCheck(l.checkKey, l.label), row, 0);
            grid->addWidget(newEdit(l.key, kAccountChars), row, 1);
            break;
        case Line::EditThenCheck: {
            grid->addWidget(new QLabel(u8(l.label)), row, 0);
            grid->addWidget(newEdit(l.key, kAccountChars), row, 1);
            QCheckBox* box = newCheck(l.checkKey, l.checkCaption);
            if (l.tip) box->setToolTip(u8(l.tip));
            // The box starts in the hint column and spans to the last code column, which
            // EditThenCheck lines leave empty.
            grid->addWidget(box, row, 2, 1, 3);
            break;
        }
        case Line::Heading:
            // Headings sit in columns 3 and 4, above the VAT-code fields of the Edit lines that
            // follow.
            grid->addWidget(new QLabel(u8(l.label)), row, 3);
            if (l.code) grid->addWidget(new QLabel(u8(l.code)), row, 4);
            break;
        }
        ++row;
    }
    // A stretch on the row after the last keeps the rows packed at the top when the other column
    // is taller.
    grid->setRowStretch(row, 1);
    return grid;
}

QWidget* TFimplic::twoColumns(std::span<const Line> left, std::span<const Line> right)
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(block(left));
    layout->addSpacing(24);
    layout->addLayout(block(right));
    layout->addStretch();
    return page;
}

QWidget* TFimplic::journalTab()
{
    auto* page = new QWidget;
    // kJournalRows rows and two columns: the Tervan code and its translation for the accounting
    // software.
    m_grid = new QTableWidget(kJournalRows, 2, page);
    m_grid->setObjectName(QStringLiteral("journalGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Tervan"), QStringLiteral("Účto")});
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->horizontalHeader()->resizeSection(0, 70);
    m_grid->horizontalHeader()->resizeSection(1, 90);
    // The fixed width is both column widths plus the frame on each side plus 4 px.
    m_grid->setFixedWidth(70 + 90 + 2 * m_grid->frameWidth() + 4);
    // AllEditTriggers lets any click or keystroke start editing a cell.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);

    auto* right = new QVBoxLayout;
    right->addWidget(newCheck("DatumDokladuDleUO", "Datum dokladů podle ÚO"));
    auto* centre = new QHBoxLayout;
    centre->addWidget(new QLabel(QStringLiteral("Neúčtovat středisko"), page));
    centre->addWidget(newEdit("BezStredisko", 16));
    centre->addStretch();
    right->addLayout(centre);
    right->addWidget(newCheck("UctovatKrmneSmesi", "Účtovat krmné směsi"));
    right->addWidget(newCheck("UctovatDopravu", "Účtovat dopravu"));
    right->addWidget(newCheck("UctovatPokladnu", "Účtovat pokladnu"));
    right->addWidget(newCheck("NeuctovatPrijemZaUctenkySEU", "Neúčtovat příjem za účtenky"));
    auto* group = new QGroupBox(QStringLiteral(" do řádku přenášet "), page);
    group->setObjectName(QStringLiteral("PokladnaDoRadkuPrenaset"));
    auto* radios = new QVBoxLayout(group);
    // Button ids 0 to 2 follow the item order, and the checked id is what is stored as the Choice
    // setting.
    m_radio = new QButtonGroup(this);
    const char* const items[] = {"popis, text", "jméno", "předkontaci"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(u8(items[i]), group);
        r->setObjectName(QStringLiteral("prenaset%1").arg(i));
        m_radio->addButton(r, i);
        radios->addWidget(r);
    }
    m_radio->button(2)->setChecked(true); // as designed
    right->addWidget(group);
    right->addStretch();

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_grid);
    layout->addSpacing(16);
    layout->addLayout(right);
    layout->addStretch();
    return page;
}

void TFimplic::FormShow()
{
    // One snapshot supplies every setting and the journal codes. Each Switch key needs a box in
    // m_checks, and each other key except TypUcto and the Choice key needs a field in m_edits,
    // because value() returns nullptr for a missing key.
    const SettingsSnapshot s = m_editor.load(true);
    for (const SettingKey& k : SettingKeys()) {
        const auto value = s.value(k.key);
        if (!value) continue; // reported; the control stays as designed
        const QString key = QLatin1String(k.key), text = qs(*value);
        // TypUcto is tested before the kind. findText gives -1 for a name not in the list, and
        // setEditText then still shows the stored text, so an unknown target is kept.
        if (key == QLatin1String("TypUcto")) {
            m_typUcto->setCurrentIndex(m_typUcto->findText(text));
            m_typUcto->setEditText(text);
        } else if (k.kind == SettingKind::Switch) {
            // Only "A" ticks a switch; any other stored text, "N" included, unticks it.
            m_checks.value(key)->setChecked(*value == "A");
        } else if (k.kind == SettingKind::Choice) {
            // A stored value outside the three items selects none; saving then asks for one.
            bool number = false;
            const int item = text.toInt(&number);
            // An exclusive group will not let its checked button be unchecked, so exclusivity is
            // turned off while setting the buttons. A stored "1" checks the second button, while
            // "x" or "7" checks none.
            m_radio->setExclusive(false);
            for (QAbstractButton* b : m_radio->buttons()) b->setChecked(number && m_radio->id(b) == item);
            m_radio->setExclusive(true);
        } else {
            m_edits.value(key)->setText(text);
        }
    }
    // An empty text is put in as one blank so that it keeps its row.
    auto item = [](const std::string& text) {
        return new QTableWidgetItem(text.empty() ? QStringLiteral(" ") : qs(text));
    };
    // Snapshot entries past kJournalRows are not shown. Rows the snapshot does not reach keep
    // whatever items they had, which is none on a fresh dialog.
    for (int r = 0; r < kJournalRows && r < static_cast<int>(s.journalCodes.size()); ++r) {
        m_grid->setItem(r, 0, item(s.journalCodes[static_cast<std::size_t>(r)].first));
        m_grid->setItem(r, 1, item(s.journalCodes[static_cast<std::size_t>(r)].second));
    }
}

void TFimplic::suiButton2Click()
{
    // This check runs before anything is collected, so the Choice value below is always 0 to 2;
    // the dialog switches to the journal tab, where the group sits.
    if (m_radio->checkedId() < 0) {
        m_tabs->setCurrentIndex(1);
        tell(QStringLiteral("Vyberte, co se do řádku pokladny přenáší (popis, text / jméno / předkontaci)."));
        return;
    }
    SettingsChange change;
    auto valueOf = [this](const SettingKey& k) -> std::string {
        const QString key = QLatin1String(k.key);
        if (key == QLatin1String("TypUcto")) return us(m_typUcto->currentText());
        // Switches are written as "A" or "N", the letters FormShow reads.
        if (k.kind == SettingKind::Switch) return std::string(m_checks.value(key)->isChecked() ? "A" : "N");
        if (k.kind == SettingKind::Choice) return std::to_string(m_radio->checkedId()); // 0-2, checked above
        return us(m_edits.value(key)->text());
    };
    // Every key from SettingKeys is written, changed or not, in SettingKeys order.
    for (const SettingKey& k : SettingKeys()) change.values.emplace_back(k.key, valueOf(k));
    // A cell that was never filled or edited has no item and gives an empty string.
    auto text = [this](int r, int c) { return m_grid->item(r, c) ? us(m_grid->item(r, c)->text()) : std::string(); };
    for (int r = 0; r < kJournalRows; ++r) change.journalCodes.emplace_back(text(r, 0), text(r, 1));
    // BezStredisko is read from the collected change, so the remembered value is exactly what was
    // passed to save.
    std::string bez;
    for (const auto& [key, value] : change.values)
        if (key == "BezStredisko") bez = value;
    // On failure, attempt has either told the refusal and kept the dialog open, or stored the
    // failure and rejected; in both cases savedBezStredisko keeps its old value.
    if (!attempt([&] { m_editor.save(change); })) return;
    // Set only after a successful save, just before the dialog closes as accepted.
    m_savedBezStredisko = bez;
    accept();
}

} // namespace kex::ui
