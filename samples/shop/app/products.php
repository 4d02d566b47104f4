<?php
declare(strict_types=1);

require_once __DIR__ . '/include/helpers.php';

$products = shop_products();
$per_page = max(1, (int) $items_per_page);
$pages = max(1, (int) ceil(count($products) / $per_page));
$page = filter_input(INPUT_GET, 'page', FILTER_VALIDATE_INT) ?: 1;
$page = min(max(1, $page), $pages);
$shown = array_slice($products, ($page - 1) * $per_page, $per_page);

page_header('Products', 'products.php');
?>
<h2>Products</h2>
<table class="product-list">
  <thead>
    <tr><th>#</th><th>Product</th><th>Description</th><th class="num">Price</th></tr>
  </thead>
  <tbody>
<?php foreach ($shown as $p): ?>
    <tr>
      <td><?= (int) $p['id'] ?></td>
      <td><?= h($p['name']) ?></td>
      <td><?= h($p['text']) ?></td>
      <td class="num"><?= h(format_price($p['price'])) ?></td>
    </tr>
<?php endforeach; ?>
  </tbody>
</table>

<?php if ($pages > 1): ?>
<p class="pager">Page:
<?php for ($i = 1; $i <= $pages; $i++): ?>
  <?php if ($i === $page): ?>
  <strong><?= $i ?></strong>
  <?php else: ?>
  <a href="products.php?page=<?= $i ?>"><?= $i ?></a>
  <?php endif; ?>
<?php endfor; ?>
</p>
<?php endif; ?>
<?php
page_footer();
