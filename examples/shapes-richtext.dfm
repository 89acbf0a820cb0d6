object QRReport: TDesignQuickReport
  Left = 0
  Top = 0
  Width = 794
  Height = 1123
  Frame.Color = clBlack
  Frame.DrawTop = False
  Frame.DrawBottom = False
  Frame.DrawLeft = False
  Frame.DrawRight = False
  DataSet = Letters.qData
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'Arial'
  Font.Style = []
  Options = [FirstPageHeader, LastPageFooter]
  Page.Columns = 1
  Page.Orientation = poPortrait
  Page.PaperSize = A4
  Page.Values = (
    100.000000000000000000
    2970.000000000000000000
    100.000000000000000000
    2100.000000000000000000
    100.000000000000000000
    100.000000000000000000
    0.000000000000000000)
  PrinterSettings.Copies = 1
  PrinterSettings.Duplex = False
  PrintIfEmpty = True
  ReportTitle = 'Shapes and rich text'
  SnapToGrid = True
  Units = MM
  Zoom = 100
  object TitleBand1: TQRDesignBand
    Left = 38
    Top = 38
    Width = 718
    Height = 120
    Frame.Color = clBlack
    Frame.DrawTop = False
    Frame.DrawBottom = False
    Frame.DrawLeft = False
    Frame.DrawRight = False
    Size.Values = (
      317.500000000000000000
      1899.708333333330000000)
    BandType = rbTitle
    object shFrame: TQRDesignShape
      Left = 0
      Top = 0
      Width = 718
      Height = 110
      Frame.Color = clBlack
      Frame.DrawTop = False
      Frame.DrawBottom = False
      Frame.DrawLeft = False
      Frame.DrawRight = False
      Size.Values = (
        291.041666666667000000
        0.000000000000000000
        0.000000000000000000
        1899.708333333330000000)
      Brush.Color = clSilver
      Shape = qrsRectangle
    end
    object lbHeading: TQRDesignLabel
      Left = 16
      Top = 12
      Width = 400
      Height = 24
      Frame.Color = clBlack
      Frame.DrawTop = False
      Frame.DrawBottom = False
      Frame.DrawLeft = False
      Frame.DrawRight = False
      Size.Values = (
        63.500000000000000000
        42.333333333333300000
        31.750000000000000000
        1058.333333333330000000)
      Alignment = taLeftJustify
      AlignToBand = False
      AutoSize = False
      AutoStretch = False
      Caption = 'Shapes and rich text'
      Color = clWhite
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
      WordWrap = True
    end
    object shBorderless: TQRDesignShape
      Left = 440
      Top = 10
      Width = 120
      Height = 60
      Frame.Color = clBlack
      Frame.DrawTop = False
      Frame.DrawBottom = False
      Frame.DrawLeft = False
      Frame.DrawRight = False
      Size.Values = (
        158.750000000000000000
        1164.166666666670000000
        26.458333333333300000
        317.500000000000000000)
      Brush.Color = $00E0FFFF
      Pen.Style = psClear
      Shape = qrsRectangle
    end
    object shCircle: TQRDesignShape
      Left = 580
      Top = 10
      Width = 60
      Height = 60
      Frame.Color = clBlack
      Frame.DrawTop = False
      Frame.DrawBottom = False
      Frame.DrawLeft = False
      Frame.DrawRight = False
      Size.Values = (
        158.750000000000000000
        1534.583333333330000000
        26.458333333333300000
        158.750000000000000000)
      Brush.Color = clYellow
      Shape = qrsCircle
    end
    object imLogo: TQRDesignImage
      Left = 650
      Top = 10
      Width = 60
      Height = 60
      Frame.Color = clBlack
      Frame.DrawTop = False
      Frame.DrawBottom = False
      Frame.DrawLeft = False
      Frame.DrawRight = False
      Size.Values = (
        158.750000000000000000
        1719.791666666670000000
        26.458333333333300000
        158.750000000000000000)
      AutoSize = False
      Center = True
      Stretch = True
      Picture.Data = {
        07544269746D61703A000000424D3A0000000000000036000000280000000100
        0000010000000100180000000000040000000000000000000000000000000000
        00000000FF00}
    end
    object shHorLine: TQRDesignShape
      Left = 16
      Top = 80
      Width = 400
      Height = 9
      Frame.Color = clBlack
      Frame.DrawTop = False
      Frame.DrawBottom = False
      Frame.DrawLeft = False
      Frame.DrawRight = False
      Size.Values = (
        23.812500000000000000
        42.333333333333300000
        211.666666666667000000
        1058.333333333330000000)
      Brush.Color = clWhite
      Shape = qrsHorLine
    end
    object shVertLine: TQRDesignShape
      Left = 425
      Top = 10
      Width = 5
      Height = 90
      Frame.Color = clBlack
      Frame.DrawTop = False
      Frame.DrawBottom = False
      Frame.DrawLeft = False
      Frame.DrawRight = False
      Size.Values = (
        238.125000000000000000
        1124.479166666670000000
        26.458333333333300000
        13.229166666666700000)
      Brush.Color = clWhite
      Shape = qrsVertLine
    end
    object shBanner: TQRDesignShape
      Left = 440
      Top = 78
      Width = 270
      Height = 24
      Frame.Color = clBlack
      Frame.DrawTop = False
      Frame.DrawBottom = False
      Frame.DrawLeft = False
      Frame.DrawRight = False
      Size.Values = (
        63.500000000000000000
        1164.166666666670000000
        206.375000000000000000
        714.375000000000000000)
      Brush.Color = clWhite
      Shape = qrsTopAndBottom
    end
  end
  object DetailBand1: TQRDesignBand
    Left = 38
    Top = 158
    Width = 718
    Height = 120
    Frame.Color = clBlack
    Frame.DrawTop = False
    Frame.DrawBottom = True
    Frame.DrawLeft = False
    Frame.DrawRight = False
    Size.Values = (
      317.500000000000000000
      1899.708333333330000000)
    BandType = rbDetail
    object rtLetter: TQRDesignRichtext
      Left = 0
      Top = 4
      Width = 500
      Height = 80
      Frame.Color = clBlack
      Frame.DrawTop = False
      Frame.DrawBottom = False
      Frame.DrawLeft = False
      Frame.DrawRight = False
      Size.Values = (
        211.666666666667000000
        0.000000000000000000
        10.583333333333300000
        1322.916666666670000000)
      Alignment = taLeftJustify
      AutoStretch = True
      Color = clWhite
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      Lines.Strings = (
        '{\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fswiss Arial;}}'
        '\viewkind4\uc1\pard\f0\fs20 Dear %%qData.NAME%%,\par'
        '\par'
        'thank you for your order of \b %%qData.ITEMS%%\b0  items.\par'
        '}')
    end
    object bcCode: TQRDesignDBBarcode
      Left = 520
      Top = 8
      Width = 190
      Height = 60
      Frame.Color = clBlack
      Frame.DrawTop = False
      Frame.DrawBottom = False
      Frame.DrawLeft = False
      Frame.DrawRight = False
      Size.Values = (
        158.750000000000000000
        1375.833333333330000000
        21.166666666666700000
        502.708333333333000000)
      BarType = btEAN13
      Color = clWhite
      DataField = 'CODE'
      DataSet = Letters.qData
      fgColor = clBlack
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -9
      Font.Name = 'Arial'
      Font.Style = []
      Ratio = r10to25
      Text = '4006381333931'
    end
    object shSide: TQRDesignShape
      Left = 510
      Top = 4
      Width = 200
      Height = 100
      Frame.Color = clBlack
      Frame.DrawTop = False
      Frame.DrawBottom = False
      Frame.DrawLeft = False
      Frame.DrawRight = False
      Size.Values = (
        264.583333333333000000
        1349.375000000000000000
        10.583333333333300000
        529.166666666667000000)
      Brush.Color = clWhite
      Shape = qrsRightAndLeft
    end
  end
  object lbDraft: TQRDesignLabel
    Left = 600
    Top = 1000
    Width = 150
    Height = 29
    Frame.Color = clBlack
    Frame.DrawTop = False
    Frame.DrawBottom = False
    Frame.DrawLeft = False
    Frame.DrawRight = False
    Size.Values = (
      76.729166666666700000
      1587.500000000000000000
      2645.833333333330000000
      396.875000000000000000)
    Alignment = taCenter
    AlignToBand = False
    AutoSize = False
    AutoStretch = False
    Caption = 'DRAFT'
    Color = clWhite
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -24
    Font.Name = 'Arial'
    Font.Style = [fsBold, fsItalic]
    ParentFont = False
    Transparent = True
    WordWrap = True
  end
  object shStamp: TQRDesignShape
    Left = 590
    Top = 990
    Width = 170
    Height = 49
    Frame.Color = clBlack
    Frame.DrawTop = False
    Frame.DrawBottom = False
    Frame.DrawLeft = False
    Frame.DrawRight = False
    Size.Values = (
      129.645833333333000000
      1561.041666666670000000
      2619.375000000000000000
      449.791666666667000000)
    Brush.Color = clWhite
    Shape = qrsRectangle
  end
  object shFootLine: TQRDesignShape
    Left = 38
    Top = 1060
    Width = 718
    Height = 9
    Frame.Color = clBlack
    Frame.DrawTop = False
    Frame.DrawBottom = False
    Frame.DrawLeft = False
    Frame.DrawRight = False
    Size.Values = (
      23.812500000000000000
      100.541666666667000000
      2804.583333333330000000
      1899.708333333330000000)
    Brush.Color = clWhite
    Shape = qrsHorLine
  end
end
