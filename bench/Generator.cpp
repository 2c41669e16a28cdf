/*
 * Fills a directory file with made-up records that repeat exactly from run to run. Surnames go by
 * record number, while case, names, phones and comments come from one pseudo-random sequence with
 * a fixed seed. Since those draws share the sequence, adding, dropping or reordering one changes
 * what follows it in the file, and results measured on the old file no longer compare.
 */
#include "Generator.h"

#include "core/DirectoryFile.h"
#include "core/EntryRecord.h"
#include "platform/IoStatus.h"

#include <QStringList>
#include <array>

namespace telkaro::bench {
namespace {

// One hundred surnames: eight of them start with "S", one of them with "SM", none with "ZZ".
const QStringList &surnames()
{
    static const QStringList list = QStringLiteral(
        "ADAMS ALM ANDERSEN BAKER BERG BLOM BRANDT BROWN CARTER CLARK COLLINS COOK DAHL DAVIES DIAZ DUPONT "
        "EDWARDS EK ELLIS EVANS FALK FISCHER FOSTER FRANK GARCIA GRAY GREEN HALL HANSEN HARRIS HILL HOLM HUGHES "
        "IVANOV JAMES JENSEN JOHNSON JONES KELLY KING KRAUSE LARSEN LEE LEWIS LINDQVIST LOPEZ MARTIN MEYER "
        "MILLER MOORE MÜLLER NAGY NELSON NOVAK NYBERG OLSEN ORTIZ OWEN PARKER PETERS PHILLIPS PRICE QUINN "
        "REED RICHTER ROBERTS ROSSI RUIZ SANTOS SCHMIDT SCOTT SMITH STEWART SVENSSON TAYLOR THOMAS TORRES "
        "TURNER UNDSET VARGA VOGEL WAGNER WALKER STRAND WATSON WEBER WHITE WILSON WOOD WRIGHT XAVIER YATES "
        "YOUNG ZIEGLER ÅBERG ØSTBY ÇELIK BJØRNSTAD SOLBERG HÄKKINEN")
                                        .split(QLatin1Char(' '));
    return list;
}

const QStringList &names()
{
    static const QStringList list
        = QStringLiteral("ANNA BERT CLARA DAVID EMMA FELIX GRETA HUGO IDA JONAS KARIN LARS MARIA NILS OLGA PAUL "
                         "RUTH SVEN TINA ULF VERA WILLY ZOE ÅSA ÉMILE Søren José Chloé Zoë Björn ingrid "
                         "MARIE-LOUISE JEAN PAUL LUCÍA")
              .split(QLatin1Char(' '));
    return list;
}

const QStringList &comments()
{
    static const QStringList list = {
        QString(),
        QStringLiteral("friend"),
        QStringLiteral("works at the bakery, call after 6 pm"),
        QStringLiteral("prix: 12 €, « voisin »"),
        QStringLiteral("birthday in May"),
        QStringLiteral("Straße 5, 2. OG"),
        QString(),
        QStringLiteral("ask for the key; \"urgent\" only"),
    };
    return list;
}

// A small, fast generator: the same file for the same arguments on every machine.
class Random
{
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    {}
    quint32 next()
    {
        // These shifts turn only zero into zero, so a non-zero seed never reaches it; a zero seed
        // would give nothing but zeros.
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return quint32(m_state >> 16);
    }
    int below(int bound) { return int(next() % quint32(bound)); }

private:
    quint64 m_state;
};

// The offsets rule out leading zeros: the parts run from 10 to 99, 100 to 999 and 1000000 to
// 9999999, so the text is always 15 characters long.
QString phoneNumber(Random &random)
{
    return QStringLiteral("+%1 %2 %3")
        .arg(random.below(90) + 10)
        .arg(random.below(900) + 100)
        .arg(random.below(9000000) + 1000000);
}

} // namespace

void generateDirectoryFile(const QString &fileName, qint64 records, int namelessPercent)
{
    const QStringList &surnameList = surnames();
    const QStringList &nameList = names();
    const QStringList &commentList = comments();
    Random random(0x5EED0F7E1CA0ULL);
    DirectoryFile file(fileName);
    file.create();
    io::report();
    EntryRecord entry;
    for (qint64 k = 0; k < records; ++k) {
        // Cycles through the list: records 0 and 100 both get ADAMS, and 10,000 records hold each
        // surname 100 times.
        QString surname = surnameList[int(k % surnameList.size())];
        if (random.below(10) == 0)
            surname = surname.toLower();
        const bool nameless = random.below(100) < namelessPercent;
        // Either branch takes exactly one draw, so another `namelessPercent` changes the names and
        // leaves the other fields as they were. A nameless entry gets zero to two spaces.
        entry.setText(Field::Name,
            nameless ? QString(random.below(3), QLatin1Char(' ')) : nameList[random.below(nameList.size())]);
        entry.setText(Field::Surname, surname);
        entry.setText(Field::Phone1, phoneNumber(random));
        // The entry is reused for each record, so a missing second phone is set to an empty text;
        // otherwise the previous record's number would stay.
        entry.setText(Field::Phone2, random.below(3) == 0 ? phoneNumber(random) : QString());
        entry.setText(Field::Comments, commentList[random.below(commentList.size())]);
        file.write(entry);
        io::report();
    }
    file.close();
    io::report();
}

} // namespace telkaro::bench
