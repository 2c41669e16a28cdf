/*
 * Collects the kind, goal size, scale and data of one picture as its control words and hex arrive.
 * Only shown() works out whether they make an image and how large it appears.
 */
#include "text/RtfPicture.h"

#include <QBuffer>
#include <QImageReader>

namespace telkaro::rtf {
namespace {

// \picwgoal and \pichgoal count twips; the document counts pixels at 96 dpi.
constexpr double kTwipsPerPixel = 15.0;

// A scale of zero or less counts as 100 per cent.
double scaled(double value, int percent) { return value * (percent > 0 ? percent : 100) / 100.0; }

} // namespace

void RtfPicture::controlWord(RtfControlWord word, const RtfToken &token)
{
    switch (word.action) {
    case RtfAction::PictureType:
        m_type = PictureType(word.value);
        break;
    case RtfAction::PictureGoalWidth:
        m_goalWidth = token.parameter;
        break;
    case RtfAction::PictureGoalHeight:
        m_goalHeight = token.parameter;
        break;
    case RtfAction::PictureScaleX:
        m_scaleX = token.parameter;
        break;
    case RtfAction::PictureScaleY:
        m_scaleY = token.parameter;
        break;
    case RtfAction::Binary:
        m_binary += token.binary;
        break;
    default:
        break;
    }
}

std::optional<RtfPicture::Shown> RtfPicture::shown() const
{
    if (m_type == PictureType::Other)
        return std::nullopt;
    // fromHex() passes over line breaks and other characters that are not hex digits.
    const QByteArray data = QByteArray::fromHex(m_hex) + m_binary;
    QBuffer buffer;
    buffer.setData(data);
    const QSize pixels = QImageReader(&buffer).size();
    if (!pixels.isValid())
        return std::nullopt;
    // A goal of 1440 twips at a scale of 50 per cent gives 1440 / 15 = 96, then 48 pixels; without
    // a goal the image's own size is scaled.
    const double width = m_goalWidth > 0 ? m_goalWidth / kTwipsPerPixel : pixels.width();
    const double height = m_goalHeight > 0 ? m_goalHeight / kTwipsPerPixel : pixels.height();
    return Shown{data, QSizeF(scaled(width, m_scaleX), scaled(height, m_scaleY))};
}

} // namespace telkaro::rtf
