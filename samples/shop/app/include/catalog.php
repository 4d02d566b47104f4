<?php
// Product catalogue of the demo shop (no database needed).
// Prices are in cents of the configured currency.

declare(strict_types=1);

function shop_products(): array
{
    return [
        ['id' => 1,  'name' => 'Ceramic Mug',         'price' => 1290, 'text' => 'Holds 350 ml of coffee or tea.'],
        ['id' => 2,  'name' => 'Linen Tea Towel',     'price' => 890,  'text' => 'Soft, absorbent and washable at 60 degrees.'],
        ['id' => 3,  'name' => 'Notebook A5',         'price' => 650,  'text' => '96 dotted pages, lay-flat binding.'],
        ['id' => 4,  'name' => 'Wooden Pencil Set',   'price' => 420,  'text' => 'Six pencils, graded 2H to 4B.'],
        ['id' => 5,  'name' => 'Canvas Tote Bag',     'price' => 1450, 'text' => 'Sturdy cotton bag with long handles.'],
        ['id' => 6,  'name' => 'Desk Plant Pot',      'price' => 1990, 'text' => 'Glazed stoneware with drainage saucer.'],
        ['id' => 7,  'name' => 'Wall Calendar',       'price' => 1100, 'text' => 'Twelve landscape photographs.'],
        ['id' => 8,  'name' => 'Brass Bookmark',      'price' => 550,  'text' => 'Slim and polished, with a small tassel.'],
        ['id' => 9,  'name' => 'Wool Socks',          'price' => 1590, 'text' => 'Warm merino blend, one size.'],
        ['id' => 10, 'name' => 'Travel Cup',          'price' => 2290, 'text' => 'Insulated steel, keeps drinks hot for hours.'],
        ['id' => 11, 'name' => 'Postcard Bundle',     'price' => 750,  'text' => 'Ten illustrated cards with envelopes.'],
        ['id' => 12, 'name' => 'Beeswax Candle',      'price' => 980,  'text' => 'Hand-poured, burns for about 20 hours.'],
    ];
}
